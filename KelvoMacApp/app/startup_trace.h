#pragma once
// KELVO_TRACE_STARTUP: prints "first paint: <ms> ms, painted at: <us> us"
// when the main window has painted for the first time (the time since main,
// then the wall clock in microseconds since 1970, for a launcher that noted
// when it started the program), and "junk scan: <ms> ms, peak memory: <KiB> KiB"
// when the first junk scan has finished (the benchmark reads both).

#include <QElapsedTimer>
#include <QWidget>

#include "KelvoMacApp/model/app_model.h"

namespace kelvo::app {

void traceStartup(QWidget& window, AppModel& model, const QElapsedTimer& launch);

}  // namespace kelvo::app
