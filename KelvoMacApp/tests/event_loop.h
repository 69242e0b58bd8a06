#pragma once
// Runs the event loop until `done` holds or the time is up; says which.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace kelvo::app::testing {

inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Lets queued calls of this turn run (the coalesced refresh among them).
inline void drainEvents() {
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
}

}  // namespace kelvo::app::testing
