#pragma once
// A list of map nodes (the children of the folder browsed, the large files)
// on the MapNodes model and its delegate. A click on a row inspects its
// node, on its box adds it to the plan or takes it out (a refused node's box
// is disabled, its tooltip gives the reason), a double click opens a child
// folder; the context menu reveals, opens and plans. The arrows move the
// current row, space inspects it. Screen readers see the rows in view, each
// with its box (map_node_accessible.h).

#include <QAccessible>
#include <QListView>

#include <functional>
#include <map>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/pages/storage/map_nodes.h"
#include "KelvoMacApp/shell/app_context.h"

class QMenu;

namespace kelvo::app {

class MapNodeList : public QListView {
public:
    // `nodes` reads the list from the model (inside the list's observer).
    using Nodes = std::function<const std::vector<client::MapNode>&(AppModel&)>;

    MapNodeList(AppContext& context, Nodes nodes, MapNodes::Form form, QWidget* parent = nullptr);
    ~MapNodeList() override;

    MapNodes& rows() const { return *rows_; }
    // The rows in view now, top to bottom.
    std::vector<int> rowsInView() const;
    // The context menu's items, built afresh (for the menu and for tests).
    QMenu* makeMenu(int row, QWidget* parent);

    // What a row and its box do, for the mouse, the keyboard and screen readers.
    void inspectRow(int row);
    void tickRow(int row);
    // The screen reader's face of a row and of its box, made once per row
    // and dropped when the rows change.
    QAccessibleInterface* rowAccessible(int row, bool box);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reload();
    void forgetAccessibles();

    AppContext& context_;
    Nodes nodes_;
    MapNodes* rows_;
    Observer observer_;
    std::map<std::pair<int, bool>, QAccessible::Id> accessibles_;
};

}  // namespace kelvo::app
