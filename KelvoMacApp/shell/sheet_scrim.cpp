/*
 * Lays a translucent sheet of colour over its parent from construction until it is deleted,
 * following the parent's size through an event filter.
 */
#include "KelvoMacApp/shell/sheet_scrim.h"

#include <QEvent>
#include <QPainter>

namespace kelvo::app {

namespace {
constexpr double kOpacity = 0.35;
}

SheetScrim::SheetScrim(const ThemeStore& theme, QWidget* parent)
    : QWidget(parent), theme_(theme), paintObserver_([this] { update(); }, this) {
    // Qt paints no background of its own, so the window shows through the translucent fill.
    setAttribute(Qt::WA_NoSystemBackground);
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    raise();
    show();
}

QColor SheetScrim::colour(const ThemeStore& theme) {
    QColor text = theme.color(Token::textPrimary);
    QColor canvas = theme.color(Token::canvas);
    // Darkened further, so it dims a dark window's canvas as well.
    QColor ink = (text.lightnessF() < canvas.lightnessF() ? text : canvas).darker(300);
    // Set after darkening, which divides the colour's brightness by 3 (240 becomes 80) and leaves
    // the opacity to this line.
    ink.setAlphaF(float(kOpacity));
    return ink;
}

bool SheetScrim::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void SheetScrim::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintObserver_.track([&] { painter.fillRect(rect(), colour(theme_)); });
}

}  // namespace kelvo::app
