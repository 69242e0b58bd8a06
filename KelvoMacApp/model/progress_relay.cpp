#include "KelvoMacApp/model/progress_relay.h"

namespace kelvo::app {

ProgressRelay::ProgressRelay(const platform::Clock& clock, Report onWalked, Report onSized)
    : clock_(clock), onWalked_(std::move(onWalked)), onSized_(std::move(onSized)), mainThread_(new QObject) {}

ProgressRelay::~ProgressRelay() {
    // The last holder may be a worker thread; deletion happens on the main
    // thread, and reports still queued for the object are dropped with it.
    mainThread_->deleteLater();
}

bool ProgressRelay::due() {
    std::lock_guard guard(lock_);
    auto now = clock_.now();
    bool due = !last_ || std::chrono::duration<double>(now - *last_).count() > 0.1;
    if (due) last_ = now;
    return due;
}

void ProgressRelay::post(const Report& report, std::uint64_t first, std::uint64_t second) {
    if (!report) return;
    QMetaObject::invokeMethod(mainThread_, [report, first, second] { report(first, second); }, Qt::QueuedConnection);
}

void ProgressRelay::walked(std::uint64_t files, std::uint64_t, std::uint64_t bytes) {
    if (!due()) return;
    post(onWalked_, files, bytes);
}

void ProgressRelay::sized(std::uint64_t done, std::uint64_t total) {
    bool isDue = due();
    if (done != total && !isDue) return;
    post(onSized_, done, total);
}

}  // namespace kelvo::app
