#pragma once
// KELVO_TRACE_GUI_LATENESS: a 10 ms timer on the GUI thread prints, once a
// second, "gui timer: max late <ms> ms" for the ticks of that second, so a
// benchmark can see whether anything holds the GUI thread (an agent's walk
// must not).

#include <QObject>

namespace kelvo::app {

// Starts the trace when the variable is set; `parent` owns the timer.
void traceGuiLateness(QObject& parent);

}  // namespace kelvo::app
