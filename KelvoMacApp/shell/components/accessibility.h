#pragma once
// Screen-reader faces of the painted widgets. A painted widget with only an
// accessible name is announced as a "filler"; the factory gives it its real
// role, its name and its value (exposed as the value text and, for AT-SPI,
// as the description), and the checked or mixed state of a check box.

#include <QAccessible>
#include <QWidget>

namespace kelvo::app {

// Installs the factory once per process.
void installAccessibility();

// Tells screen readers that the states set in `changed` (checked, mixed,
// selected...) of `widget` changed.
void announceStateChange(QWidget* widget, QAccessible::State changed);

}  // namespace kelvo::app
