// The floor of the app's start-up benchmark: a bare Qt Widgets window of the
// same size, printing "first paint: <ms> ms, painted at: <us> us" after its
// first paint as Kelvo does with KELVO_TRACE_STARTUP, and its peak resident
// memory.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

#include "platform/desktop/peak_memory.h"

namespace {
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QElapsedTimer launch) : launch_(launch) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, [this] {
                using namespace std::chrono;
                const long long now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
                std::printf("first paint: %lld ms, painted at: %lld us\npeak memory: %ld KiB\n",
                            static_cast<long long>(launch_.elapsed()), now, kelvo::platform::peak_resident_kib());
                std::fflush(stdout);
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QElapsedTimer launch_;
};
}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer launch;
    launch.start();
    QApplication application(argc, argv);
    QApplication::setStyle("Fusion");
    QWidget window;
    window.resize(1240, 780);
    FirstPaint trace(launch);
    window.installEventFilter(&trace);
    window.show();
    return application.exec();
}
