/*
 * Turns a drag on the strip into a new panel width. A left press stores the pointer's screen
 * position, the first move of at least 1 point stores the panel's width at that moment, and from
 * then on the width follows from that base and the total horizontal movement. Release drops both
 * values, so a press without movement leaves the width alone.
 */
#include "KelvoMacApp/sidekick/panel_divider.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

namespace {
// A movement shorter than this is a click, not a drag.
constexpr double kDragThreshold = 1;
}  // namespace

PanelDivider::PanelDivider(AppContext& context, QWidget* parent) : PaintedWidget(context.theme, parent), context_(context) {
    setFixedWidth(kWidth);
    setCursor(Qt::SizeHorCursor);
    setAccessibleName(shown("Panel width"));
}

void PanelDivider::paint(QPainter& painter) {
    const double middle = std::floor(width() / 2.0);
    paintHairline(painter, QRectF(middle, 0, 1, height()), Qt::Vertical, theme().color(Token::separator),
                  devicePixelRatioF());
}

void PanelDivider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return PaintedWidget::mousePressEvent(event);
    pressed_ = event->globalPosition();
    start_.reset();
    event->accept();
}

void PanelDivider::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return PaintedWidget::mouseMoveEvent(event);
    const QPointF moved = event->globalPosition() - *pressed_;
    // The distance is tested only until the drag has begun. After that, a return to the press
    // point still gets through and brings back the starting width.
    if (!start_ && std::hypot(moved.x(), moved.y()) < kDragThreshold) return;
    Sidekick& sidekick = context_.model.sidekick();
    // With a start of 400 and the pointer 50 to the left, moved.x() is -50 and the width becomes
    // 450.
    if (!start_) start_ = sidekick.panelWidth();
    // From the width the drag began at, so coming back from a limit moves
    // the panel again at once.
    sidekick.setPanelWidth(std::clamp(*start_ - moved.x(), kNarrowest, kWidest));
    event->accept();
}

void PanelDivider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return PaintedWidget::mouseReleaseEvent(event);
    pressed_.reset();
    start_.reset();
    event->accept();
}

}  // namespace kelvo::app
