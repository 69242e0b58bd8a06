#pragma once
// The grab handle on the docked panel's left edge: a one-pixel line in the
// middle of an 8-point strip that takes the pointer, with the left-right
// resize cursor over it. Dragging left widens the panel, right narrows it;
// each width is `start` minus the drag, kept in 300...720, and goes to the
// assistant through `setPanelWidth`. The strip takes its 8 points in the row
// (Qt layouts do not overlap), so the host widens its slot by `kWidth`.

#include <optional>

#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/components/painted_widget.h"

namespace kelvo::app {

class PanelDivider : public PaintedWidget {
public:
    static constexpr int kWidth = 8;
    static constexpr double kNarrowest = 300;
    static constexpr double kWidest = 720;

    PanelDivider(AppContext& context, QWidget* parent = nullptr);

    QAccessible::Role accessibleRole() const override { return QAccessible::Grip; }
    // The width the drag began at; none while no drag goes on.
    std::optional<double> start() const { return start_; }

protected:
    void paint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AppContext& context_;
    // Where the button went down, in screen coordinates: the divider moves
    // with the panel's edge, so its own coordinates would chase the pointer.
    std::optional<QPointF> pressed_;
    std::optional<double> start_;
};

}  // namespace kelvo::app
