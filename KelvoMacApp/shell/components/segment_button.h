#pragma once
// One segment of a segmented control: a checkable button painted as its part
// of the control's rounded frame, the chosen one filled with the accent.
// Screen readers meet it as a check box named by its title, checked when
// chosen.

#include "KelvoMacApp/shell/components/painted_button.h"

namespace kelvo::app {

class SegmentButton : public PaintedButton {
public:
    // Where the segment sits: the ends carry the frame's rounded corners.
    enum class Place { only, first, middle, last };

    SegmentButton(const ThemeStore& theme, const QString& title, Place place, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }

protected:
    void paint(QPainter& painter) override;
    QRectF focusShape() const override { return QRectF(rect()); }
    double focusRadius() const override { return place_ == Place::middle ? 0 : 7; }

private:
    Place place_;
};

}  // namespace kelvo::app
