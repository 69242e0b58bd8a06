#include "KelvoMacApp/foundation/observer.h"

#include <utility>

namespace kelvo::app {

namespace {
thread_local Observer* currentObserver = nullptr;
}

Observer::Observer(std::function<void()> onChange, QObject* parent)
    : QObject(parent), onChange_(std::move(onChange)) {}

Observer* Observer::current() { return currentObserver; }

void Observer::track(const std::function<void()>& read) {
    // A new generation retires the subscriptions of the previous read.
    ++generation_;
    Observer* outer = std::exchange(currentObserver, this);
    read();
    currentObserver = outer;
}

void Observer::invalidate(std::uint64_t generation) {
    if (generation != generation_ || pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(this, &Observer::flush, Qt::QueuedConnection);
}

void Observer::flush() {
    pending_ = false;
    // Subscriptions of the read that scheduled this are spent.
    ++generation_;
    if (onChange_) onChange_();
}

}  // namespace kelvo::app
