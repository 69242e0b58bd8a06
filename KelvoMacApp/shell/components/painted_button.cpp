/*
 * Runs a subclass's painting inside the observer's track and draws the focus ring last, over it.
 * The ring is drawn within the track too, so the theme values it reads also lead to a repaint.
 * Hover changes and the observer's callback only schedule a repaint.
 */
#include "KelvoMacApp/shell/components/painted_button.h"

#include <QKeyEvent>
#include <QPainter>

#include "KelvoMacApp/shell/components/component_paint.h"

namespace kelvo::app {

PaintedButton::PaintedButton(const ThemeStore& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), observer_([this] { update(); }, this) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void PaintedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    observer_.track([&] {
        paint(painter);
        if (showsFocusRing(*this)) paintFocusRing(painter, focusShape(), focusRadius(), theme_);
    });
}

void PaintedButton::enterEvent(QEnterEvent* event) {
    hover_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PaintedButton::leaveEvent(QEvent* event) {
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PaintedButton::keyPressEvent(QKeyEvent* event) {
    // The keypad's Enter carries KeypadModifier, which is masked out; with Shift or another
    // modifier the key goes to the base class.
    bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (isEnabled()) click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

}  // namespace kelvo::app
