#pragma once
// The engine's progress callback for one scan. The engine calls it from its
// worker threads, thousands of times a second; the relay lets at most one
// report through per tenth of a second (strictly more than 0.1 s since the
// last one let through; walk and sizing reports share that clock), always lets
// the final sizing report through, and runs the owner's callback for each
// report let through as its own task on the main thread. A report may reach
// the main thread after its scan finished: receivers check their job's state.

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "engine-interface/KelvoEngine/scan_observer.h"
#include "platform/desktop/clock.h"

namespace kelvo::app {

class ProgressRelay : public client::ScanObserver {
public:
    using Report = std::function<void(std::uint64_t, std::uint64_t)>;

    // Make it on the main thread. `onWalked` gets (files, bytes), `onSized`
    // (done, total); a callback not given does nothing. `clock` outlives it.
    ProgressRelay(const platform::Clock& clock, Report onWalked, Report onSized);
    ~ProgressRelay() override;

    void walked(std::uint64_t files, std::uint64_t folders, std::uint64_t bytes) override;
    void sized(std::uint64_t done, std::uint64_t total) override;

private:
    bool due();
    void post(const Report& report, std::uint64_t first, std::uint64_t second);

    const platform::Clock& clock_;
    std::mutex lock_;
    std::optional<std::chrono::system_clock::time_point> last_;  // none: the distant past
    Report onWalked_;
    Report onSized_;
    // Lives on the main thread; reports are posted to it and die with it.
    QObject* mainThread_;
};

}  // namespace kelvo::app
