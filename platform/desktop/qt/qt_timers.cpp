/*
 * Hands each action to a single-shot Qt timer, which needs a running event loop.
 */
#include "platform/desktop/qt/qt_timers.h"

#include <QTimer>

namespace kelvo::platform {

void QtTimers::after(std::chrono::milliseconds delay, std::function<void()> action) {
    QTimer::singleShot(delay, [action = std::move(action)] { action(); });
}

}  // namespace kelvo::platform
