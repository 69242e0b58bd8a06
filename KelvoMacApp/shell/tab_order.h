#pragma once
// The main window's Tab order by region rather than by when a widget was
// made (a page or an inspector made later would otherwise come last): each
// region's Tab stops in the window's focus chain order, region after region,
// round to the first again.

#include <QWidget>

#include <vector>

namespace kelvo::app {

// The stop Tab (`forward`) or Shift+Tab goes to from `from`, or null when
// `from` lies in none of `regions` (an overlay keeps its own order) or no
// region holds a stop. Null regions are skipped.
QWidget* nextTabStop(const std::vector<QWidget*>& regions, QWidget* from, bool forward);

}  // namespace kelvo::app
