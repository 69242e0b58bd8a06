/*
 * Measures how late a repeating timer fires, since a busy GUI thread delays its ticks, and prints
 * the worst delay about once a second.
 */
#include "KelvoMacApp/app/gui_lateness_trace.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kelvo::app {

void traceGuiLateness(QObject& parent) {
    if (!std::getenv("KELVO_TRACE_GUI_LATENESS")) return;
    struct Ticks {
        QElapsedTimer clock;
        qint64 expected = 10;
        qint64 worst = 0;
        qint64 reported = 1000;
    };
    auto ticks = std::make_shared<Ticks>();
    ticks->clock.start();
    auto* timer = new QTimer(&parent);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, &parent, [ticks] {
        const qint64 now = ticks->clock.elapsed();
        // With a tick expected at 10 ms that comes at 37, the delay is 27 and the next is expected
        // at 47, so one stall isn't counted again in later ticks.
        if (now - ticks->expected > ticks->worst) ticks->worst = now - ticks->expected;
        ticks->expected = now + 10;
        if (now >= ticks->reported) {
            std::printf("gui timer: max late %lld ms\n", static_cast<long long>(ticks->worst));
            std::fflush(stdout);
            ticks->worst = 0;
            ticks->reported = now + 1000;
        }
    });
    timer->start();
}

}  // namespace kelvo::app
