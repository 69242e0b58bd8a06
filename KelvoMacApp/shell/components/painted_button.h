#pragma once
// Base of the custom-painted controls: a button whose look is `paint`, run
// inside an Observer's track, with hover tracking. The caller owns what a
// click does (the clicked signal). Return and Enter press a focused button, as
// Space does, so they never reach a sheet's default behind it.

#include <QAbstractButton>
#include <QAccessible>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class PaintedButton : public QAbstractButton {
public:
    PaintedButton(const ThemeStore& theme, QWidget* parent);

    virtual QAccessible::Role accessibleRole() const { return QAccessible::Button; }
    virtual QString accessibleValue() const { return {}; }
    bool hovered() const { return hover_; }

protected:
    virtual void paint(QPainter& painter) = 0;
    // Where the keyboard focus ring goes: the control's painted shape.
    virtual QRectF focusShape() const { return QRectF(rect()); }
    virtual double focusRadius() const { return 6; }
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    const ThemeStore& theme() const { return theme_; }

private:
    const ThemeStore& theme_;
    Observer observer_;
    bool hover_ = false;
};

}  // namespace kelvo::app
