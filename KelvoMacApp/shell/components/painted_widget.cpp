/*
 * Runs the subclass's painting inside the observer's track, whose callback schedules a repaint
 * instead of painting directly.
 */
#include "KelvoMacApp/shell/components/painted_widget.h"

#include <QPainter>

namespace kelvo::app {

PaintedWidget::PaintedWidget(const ThemeStore& theme, QWidget* parent)
    : QWidget(parent), theme_(theme), observer_([this] { update(); }, this) {}

void PaintedWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    observer_.track([&] { paint(painter); });
}

}  // namespace kelvo::app
