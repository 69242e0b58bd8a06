#include "KelvoMacApp/shell/components/hairline.h"

#include <QPainter>

#include "KelvoMacApp/shell/components/component_paint.h"

namespace kelvo::app {

Hairline::Hairline(const ThemeStore& theme, Qt::Orientation axis, Token colour, QWidget* parent, int indent)
    : PaintedWidget(theme, parent), axis_(axis), colour_(colour), indent_(indent) {
    // A widget is at least one point; the line inside it is one pixel.
    if (axis == Qt::Horizontal)
        setFixedHeight(1);
    else
        setFixedWidth(1);
}

void Hairline::paint(QPainter& painter) {
    QRectF area = QRectF(rect());
    if (axis_ == Qt::Horizontal) area.setLeft(indent_);
    paintHairline(painter, area, axis_, theme().color(colour_), devicePixelRatioF());
}

}  // namespace kelvo::app
