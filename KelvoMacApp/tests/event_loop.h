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
// Views replaced by a refresh are deleted too.
inline void drainEvents() {
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace kelvo::app::testing

#include <QObject>
#include <vector>

namespace kelvo::app::testing {

// The descendants of `root` of a class without Q_OBJECT (findChildren would
// match any QWidget for those), in creation order.
template <typename T>
std::vector<T*> descendants(const QObject& root) {
    std::vector<T*> found;
    for (QObject* child : root.findChildren<QObject*>())
        if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
    return found;
}

template <typename T>
T* descendant(const QObject& root) {
    auto found = descendants<T>(root);
    return found.empty() ? nullptr : found.front();
}

}  // namespace kelvo::app::testing
