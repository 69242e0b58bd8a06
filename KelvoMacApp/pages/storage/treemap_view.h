#pragma once
// The children of the folder being browsed as a squarified treemap: one
// block per child with a size and a "Smaller files" block for the rest.
// Pointing at a block reports it to the page (the breadcrumb's info text); a
// click inspects it, a double click opens it. The layout is kept for the
// widget's size and the model's revision of the map, so a hover only
// repaints.

#include <functional>
#include <optional>

#include "KelvoMacApp/pages/storage/map_layout.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/components/painted_widget.h"

namespace kelvo::app {

class TreemapView : public PaintedWidget {
public:
    using HoverChanged = std::function<void(const std::optional<client::MapNode>&)>;

    TreemapView(AppContext& context, HoverChanged onHover, QWidget* parent = nullptr);

    QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }
    const std::optional<client::MapNode>& hovered() const { return hovered_; }
    // The entries for the current size and map, laid out again only when
    // either changed.
    const std::vector<MapLayoutEntry>& entries();
    int layoutsMade() const { return layoutsMade_; }

protected:
    void paint(QPainter& painter) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The entries point into the model's children, which change only with a
    // notification.
    struct Revision {
        QSize size;
        int children = -1;
        int stack = -1;
        bool operator==(const Revision&) const = default;
    };
    void setHovered(std::optional<client::MapNode> node);
    void paintEntry(QPainter& painter, const MapLayoutEntry& entry, std::uint64_t largest);

    AppContext& context_;
    HoverChanged onHover_;
    std::optional<client::MapNode> hovered_;
    std::vector<MapLayoutEntry> entries_;
    Revision laidOut_;
    int layoutsMade_ = 0;
};

}  // namespace kelvo::app
