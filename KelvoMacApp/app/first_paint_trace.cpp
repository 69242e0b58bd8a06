/*
 * An event filter waits for the window's first paint event, then queues the report so that it runs
 * from the event loop.
 */
#include "KelvoMacApp/app/first_paint_trace.h"

#include <QEvent>

#include <cstdio>

namespace kelvo::app {

namespace {
class FirstPaint : public QObject {
public:
    FirstPaint(const QElapsedTimer& launch, QObject* parent) : QObject(parent), launch_(launch) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Removed at once, so a second paint before the queued call can't print another line.
            watched->removeEventFilter(this);
            // Reported after this paint has been handled.
            QMetaObject::invokeMethod(this, [this] {
                std::printf("first paint: %lld ms\n", static_cast<long long>(launch_.elapsed()));
                std::fflush(stdout);
                deleteLater();
            }, Qt::QueuedConnection);
        }
        // False passes the event on, so the window still paints.
        return false;
    }

private:
    QElapsedTimer launch_;
};
}  // namespace

void traceFirstPaint(QWidget& window, const QElapsedTimer& launch) {
    window.installEventFilter(new FirstPaint(launch, &window));
}

}  // namespace kelvo::app
