/*
 * Prints two startup measurements on standard output. One object takes both: as an event filter on
 * the window it waits for a paint, and through an observer it follows the model's cleanup state.
 * Both times count from the timer the caller started, and the window is the object's parent and so
 * deletes it.
 */
#include "KelvoMacApp/app/startup_trace.h"

#include <QEvent>

#include <chrono>
#include <cstdio>
#include <string>

#include "KelvoMacApp/foundation/observer.h"
#include "platform/desktop/peak_memory.h"

namespace kelvo::app {

namespace {
long long wallClockMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

class StartupTrace : public QObject {
public:
    StartupTrace(AppModel& model, const QElapsedTimer& launch, QObject* parent)
        : QObject(parent), model_(model), launch_(launch), scan_([this] { checkScan(); }, this) {
        // The first check also subscribes: until something has been read inside `track`, the
        // observer would hear of no change.
        checkScan();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Removed at the first paint, so the line is printed once.
            watched->removeEventFilter(this);
            // Reported after this paint has been handled.
            QMetaObject::invokeMethod(this, [this] {
                print("first paint: " + std::to_string(launch_.elapsed()) + " ms, painted at: " +
                      std::to_string(wallClockMicroseconds()) + " us");
            }, Qt::QueuedConnection);
        }
        // False lets the window handle the event as usual.
        return false;
    }

private:
    void checkScan() {
        bool done = false;
        // Subscriptions are spent by one change, so every check reads the state inside `track`
        // again.
        scan_.track([&] { done = model_.cleanup().cleanupState().isDone(); });
        // `reported_` keeps later scans from printing a second line.
        if (!done || reported_) return;
        reported_ = true;
        print("junk scan: " + std::to_string(launch_.elapsed()) + " ms, peak memory: " +
              std::to_string(platform::peak_resident_kib()) + " KiB");
    }

    static void print(const std::string& line) {
        std::printf("%s\n", line.c_str());
        // Output to a pipe is buffered in blocks, so without the flush a reader could get the line
        // much later.
        std::fflush(stdout);
    }

    AppModel& model_;
    QElapsedTimer launch_;
    Observer scan_;
    bool reported_ = false;
};
}  // namespace

void traceStartup(QWidget& window, AppModel& model, const QElapsedTimer& launch) {
    window.installEventFilter(new StartupTrace(model, launch, &window));
}

}  // namespace kelvo::app
