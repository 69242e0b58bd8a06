/*
 * Puts one field inside a painted rounded frame. Colours are read from the theme on each paint,
 * under an observer whose callback asks for a repaint.
 */
#include "KelvoMacApp/sidekick/composer_frame.h"

#include <QPainter>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/component_paint.h"

namespace kelvo::app {

ComposerFrame::ComposerFrame(const ThemeStore& theme, QWidget* field, QWidget* parent)
    : QWidget(parent), theme_(theme), observer_([this] { update(); }, this) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    field->setParent(this);
    column->addWidget(field);
    setFocusProxy(field);
}

void ComposerFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    observer_.track([&] {
        fillRounded(painter, QRectF(rect()), 10, theme_.color(Token::surface));
        painter.setPen(QPen(theme_.color(Token::border), 0.5));
        // Moved in by half the 0.5 pen so the stroke isn't cut at the widget's edge; 10 - 0.25
        // gives the 9.75 radius.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 9.75, 9.75);
    });
}

}  // namespace kelvo::app
