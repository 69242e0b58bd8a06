#pragma once
// The tri-state box with which items and categories are ticked. A click
// within 5 pt around the 14 pt box counts; the box never changes its own
// state: the caller passes the new one (setState) after acting on the click.

#include "KelvoMacApp/model/check_state.h"
#include "KelvoMacApp/shell/components/painted_button.h"

namespace kelvo::app {

class CheckBox : public PaintedButton {
public:
    CheckBox(const ThemeStore& theme, CheckState state, QWidget* parent = nullptr);

    CheckState state() const { return state_; }
    void setState(CheckState state);

    QSize sizeHint() const override { return {24, 24}; }
    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    // "Mixed", "On" or "Off".
    QString accessibleValue() const override;

protected:
    void paint(QPainter& painter) override;
    // Around the 14 pt box, within the control.
    QRectF focusShape() const override {
        QRectF around(rect().center().x() - 11 + 0.5, rect().center().y() - 11 + 0.5, 22, 22);
        return around.intersected(QRectF(rect()));
    }
    double focusRadius() const override { return 5; }
    bool hitButton(const QPoint& position) const override;

private:
    CheckState state_;
};

}  // namespace kelvo::app
