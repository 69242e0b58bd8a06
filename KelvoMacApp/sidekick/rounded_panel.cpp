/*
 * Fills the widget's whole area with one antialiased rounded rectangle, reading the theme colour
 * under the observer so that a change of colour asks for a new paint.
 */
#include "KelvoMacApp/sidekick/rounded_panel.h"

#include <QPainter>

#include "KelvoMacApp/shell/components/component_paint.h"

namespace kelvo::app {

RoundedPanel::RoundedPanel(const ThemeStore& theme, Token fill, double radius, QWidget* parent)
    : QWidget(parent), theme_(theme), fill_(fill), radius_(radius), observer_([this] { update(); }, this) {}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    observer_.track([&] { fillRounded(painter, QRectF(rect()), radius_, theme_.color(fill_)); });
}

}  // namespace kelvo::app
