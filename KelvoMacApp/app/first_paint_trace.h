#pragma once
// KELVO_TRACE_STARTUP: prints "first paint: <ms> ms" on standard output when
// the main window has painted for the first time.

#include <QElapsedTimer>
#include <QWidget>

namespace kelvo::app {

void traceFirstPaint(QWidget& window, const QElapsedTimer& launch);

}  // namespace kelvo::app
