#pragma once
// KELVO_TRACE_STARTUP: prints "first paint: <ms> ms" when the main window has
// painted for the first time, and "junk scan: <ms> ms, peak memory: <KiB> KiB"
// when the first junk scan has finished (the benchmark reads both).

#include <QElapsedTimer>
#include <QWidget>

#include "KelvoMacApp/model/app_model.h"

namespace kelvo::app {

void traceStartup(QWidget& window, AppModel& model, const QElapsedTimer& launch);

}  // namespace kelvo::app
