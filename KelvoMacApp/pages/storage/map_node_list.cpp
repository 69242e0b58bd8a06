/*
 * Shows map nodes in a list view and turns mouse, keyboard and menu input into inspecting,
 * planning and opening. The node source is read inside the observer's track call and handed to the
 * row model, which says whether the list itself changed. Input handlers leave the rows alone and
 * act on the app model; the new state reaches the rows through the next reload.
 */
#include "KelvoMacApp/pages/storage/map_node_list.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/pages/storage/map_node_delegate.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

MapNodeList::MapNodeList(AppContext& context, Nodes nodes, MapNodes::Form form, QWidget* parent)
    : AccessibleListView(parent),
      context_(context),
      nodes_(std::move(nodes)),
      rows_(new MapNodes(form, this)),
      observer_([this] { reload(); }, this) {
    setFrameShape(QFrame::NoFrame);
    setModel(rows_);
    setItemDelegate(new MapNodeDelegate(context.theme, context.clock, *rows_, this));
    // The view measures one row and uses its size for all, which holds only while the delegate
    // gives the rows of a form one height.
    setUniformItemSizes(true);
    // Ticks and the inspected row are kept in the row data, not in Qt's selection; the current
    // index still moves with the arrows.
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(mapRowStride(form));
    setFocusPolicy(Qt::StrongFocus);
    reload();
}

// The update also reads the plan and the inspected subject, so it runs inside track together with
// the node source.
void MapNodeList::reload() {
    bool replaced = false;
    observer_.track([&] { replaced = rows_->update(context_.model, nodes_(context_.model)); });
    // A new list starts at its top; ticks and sizes keep the place.
    if (replaced) verticalScrollBar()->setValue(0);
}

QRect MapNodeList::checkBoxRect(const QModelIndex& index) const { return mapCheckBoxRect(visualRect(index)); }

// Takes a bare row number from outside callers too, so one that is out of range is ignored.
void MapNodeList::inspectRow(int row) {
    if (row < 0 || row >= rows_->rowCount()) return;
    context_.model.inspect(Inspected::node(rows_->row(row).node.id));
}

// The box is painted and is not a widget that could be disabled, so the refusal has to be checked
// here.
void MapNodeList::tickRow(int row) {
    if (row < 0 || row >= rows_->rowCount() || rows_->row(row).refusal) return;
    context_.model.storageMap().togglePlan(rows_->row(row).node);
}

// The base class goes first so that the pressed row becomes the current one, from which the arrows
// and space go on.
void MapNodeList::mousePressEvent(QMouseEvent* event) {
    QListView::mousePressEvent(event);
    QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || event->button() != Qt::LeftButton) return;
    if (mapCheckBoxRect(visualRect(index)).contains(event->position().toPoint()))
        tickRow(index.row());
    else
        inspectRow(index.row());
}

// The first press of the pair has already inspected the row. A double click on the box opens
// nothing.
void MapNodeList::mouseDoubleClickEvent(QMouseEvent* event) {
    QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || event->button() != Qt::LeftButton || rows_->form() != MapNodes::Form::child) return;
    if (mapCheckBoxRect(visualRect(index)).contains(event->position().toPoint())) return;
    client::MapNode node = rows_->row(index.row()).node;  // open replaces the list
    context_.model.storageMap().open(node);
}

// Space with a current row stops here and does not reach the list view's own key handling.
void MapNodeList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && currentIndex().isValid()) {
        inspectRow(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

// The row must exist, as it is not checked. The actions hold copies of the node or its path, so
// they still work if the list changes while the menu is open.
QMenu* MapNodeList::makeMenu(int row, QWidget* parent) {
    client::MapNode node = rows_->row(row).node;
    bool refused = rows_->row(row).refusal.has_value();
    auto* menu = new QMenu(parent);
    menu->addAction(shown("Reveal in Finder"), this, [this, path = node.path] { context_.workspace.reveal(path); });
    if (rows_->form() == MapNodes::Form::child && node.childCount > 0)
        menu->addAction(shown("Open"), this, [this, node] { context_.model.storageMap().open(node); });
    bool planned = context_.model.basket().selection().contains(node.path);
    QAction* plan = menu->addAction(shown(planned ? "Remove from plan" : "Add to plan"), this,
                                    [this, node] { context_.model.storageMap().togglePlan(node); });
    plan->setEnabled(!refused);
    return menu;
}

void MapNodeList::contextMenuEvent(QContextMenuEvent* event) {
    QModelIndex index = indexAt(event->pos());  // viewport coordinates
    if (!index.isValid()) return;
    QMenu* menu = makeMenu(index.row(), this);
    // popup returns at once, so the menu has to outlive this call and delete itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace kelvo::app
