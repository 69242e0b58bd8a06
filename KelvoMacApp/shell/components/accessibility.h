#pragma once
// Screen-reader faces of the painted widgets. A painted widget with only an
// accessible name is announced as a "filler"; the factory gives it its real
// role, its name and its value (exposed as the value text and, for AT-SPI,
// as the description), and the checked or mixed state of a check box. A
// combo box given an accessible name is read by that name, its choice as
// its value (its choice names it while it has no name).

#include <QAccessible>
#include <QWidget>

namespace kelvo::app {

// Installs the factory once per process, and the watch that tells focus from
// the keyboard from a click's (see showsFocusRing): Qt marks a window when
// Tab moves its focus but never unmarks it.
void installAccessibility();

// Shows `text` as it is in the tooltip (rich text escaped, see plainToolTip)
// and gives screen readers the same plain text as the description: without
// one, they read the tooltip's markup.
void setPlainToolTip(QWidget* widget, const QString& text);

// Tells screen readers that the states set in `changed` (checked, mixed,
// selected...) of `widget` changed.
void announceStateChange(QWidget* widget, QAccessible::State changed);

}  // namespace kelvo::app
