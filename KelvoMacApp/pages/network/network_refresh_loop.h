#pragma once
// The network page's refreshing while it is on screen: one refresh at once,
// then the next 3 seconds after each one has finished, so refreshes never
// overlap. `stop` (the page hidden or destroyed) ends the loop: a refresh
// under way runs to its end in the store, and none starts afterwards.

#include <QObject>
#include <qcoro/qcorotask.h>

#include <chrono>

#include "platform/desktop/timers.h"

namespace kelvo::app {

class SecurityStore;

class NetworkRefreshLoop : public QObject {
public:
    static constexpr std::chrono::milliseconds kPause{3000};

    NetworkRefreshLoop(SecurityStore& store, platform::Timers& timers, QObject* parent = nullptr);
    ~NetworkRefreshLoop() override;

    // Starts the loop unless it runs.
    void start();
    void stop();
    bool running() const { return running_; }

private:
    QCoro::Task<> pass(int round);

    SecurityStore& store_;
    platform::Timers& timers_;
    bool running_ = false;
    int round_ = 0;  // a stop and a later start make a new round; old passes end
};

}  // namespace kelvo::app
