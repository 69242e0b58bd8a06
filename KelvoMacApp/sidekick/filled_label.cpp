/*
 * Paints a rounded fill and then lets the base class draw the text over it, with the inset held as
 * contents margins.
 */
#include "KelvoMacApp/sidekick/filled_label.h"

#include <QPainter>

#include "KelvoMacApp/shell/components/component_paint.h"

namespace kelvo::app {

FilledLabel::FilledLabel(const ThemeStore& theme, FontRole font, Token colour, Token fill, double radius,
                         QMargins inset, const QString& text, QWidget* parent)
    : ThemedLabel(theme, font, colour, text, parent), theme_(theme), fill_(fill), radius_(radius) {
    setContentsMargins(inset);
}

void FilledLabel::paintEvent(QPaintEvent* event) {
    {
        // This painter must end before the base class's paintEvent runs: a widget takes one active
        // painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        double radius = radius_ < 0 ? height() / 2.0 : radius_;
        fillRounded(painter, QRectF(rect()), radius, theme_.color(fill_));
    }
    ThemedLabel::paintEvent(event);
}

}  // namespace kelvo::app
