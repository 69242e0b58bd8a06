#pragma once
// A list of map nodes (the children of the folder browsed, the large files)
// on the MapNodes model and its delegate. A click on a row inspects its
// node, on its box adds it to the plan or takes it out (a refused node's box
// is disabled, its tooltip gives the reason), a double click opens a child
// folder; the context menu reveals, opens and plans. The arrows move the
// current row, space inspects it. Screen readers see the rows in view, each
// with its name, its size as its value, a refused node's reason or a large
// file's folder as its description and its box (disabled for a refused node,
// the reason as its description), read from the model's roles.

#include <functional>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/pages/storage/map_nodes.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/components/accessible_list_view.h"

class QMenu;

namespace kelvo::app {

class MapNodeList : public AccessibleListView {
public:
    // `nodes` reads the list from the model (inside the list's observer).
    using Nodes = std::function<const std::vector<client::MapNode>&(AppModel&)>;

    MapNodeList(AppContext& context, Nodes nodes, MapNodes::Form form, QWidget* parent = nullptr);

    MapNodes& rows() const { return *rows_; }
    // The context menu's items, built afresh (for the menu and for tests).
    QMenu* makeMenu(int row, QWidget* parent);

    // What a row and its box do, for the mouse, the keyboard and screen readers.
    void inspectRow(int row);
    void tickRow(int row);

    bool pressesRows() const override { return true; }
    void pressRow(int row) override { inspectRow(row); }
    QRect checkBoxRect(const QModelIndex& index) const override;
    void pressCheckBox(int row) override { tickRow(row); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reload();

    AppContext& context_;
    Nodes nodes_;
    MapNodes* rows_;
    Observer observer_;
};

}  // namespace kelvo::app
