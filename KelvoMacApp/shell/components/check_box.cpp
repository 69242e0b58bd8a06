/*
 * Draws a tri-state tick box and reports changes to accessibility clients. setState stores the new
 * state, which both paint and accessibleValue read.
 */
#include "KelvoMacApp/shell/components/check_box.h"

#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/components/component_paint.h"

namespace kelvo::app {

CheckBox::CheckBox(const ThemeStore& theme, CheckState state, QWidget* parent)
    : PaintedButton(theme, parent), state_(state) {
    setAccessibleName("Select");
    setFixedSize(24, 24);
}

void CheckBox::setState(CheckState state) {
    // Setting the same state again causes neither a repaint nor an announcement.
    if (state == state_) return;
    state_ = state;
    update();
    QAccessible::State changed;
    // Both flags are set whatever the new state is: they name what may have changed, not its
    // value.
    changed.checked = true;
    changed.checkStateMixed = true;
    announceStateChange(this, changed);
}

QString CheckBox::accessibleValue() const {
    switch (state_) {
    case CheckState::mixed: return "Mixed";
    case CheckState::on: return "On";
    case CheckState::off: break;
    }
    return "Off";
}

void CheckBox::paint(QPainter& painter) { paintCheckBox(painter, QRectF(rect()), state_, !isEnabled(), theme()); }

bool CheckBox::hitButton(const QPoint& position) const {
    // In the 24 pt control the box spans 5 to 19; grown by 5 it covers 0 to 24.
    QRectF box(width() / 2.0 - 7, height() / 2.0 - 7, 14, 14);
    return box.adjusted(-5, -5, 5, 5).contains(position);
}

}  // namespace kelvo::app
