/*
 * Presents a map node list to assistive technology as a tree: the list, its rows in view, and a
 * check box within each row. The installed factory makes the list's object; row and box objects
 * are fetched through the list's `rowAccessible`. `indexOfChild` compares pointers, so that call
 * has to return the same object for the same row and box. Nothing is cached here: names, states
 * and rectangles are read from the model and view on each query.
 */
#include "KelvoMacApp/pages/storage/map_node_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>

#include "KelvoMacApp/pages/storage/map_node_delegate.h"
#include "KelvoMacApp/pages/storage/map_node_list.h"

namespace kelvo::app {

namespace {
// Serves both as a row and as the row's check box, told apart by `box_`. It remembers a row
// number, not a node, so after the model changes it describes whatever node now stands at that
// row.
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowAccessible(MapNodeList* list, int row, bool box) : list_(list), row_(row), box_(box) {}

    // The `QPointer` turns null when the list is destroyed, and a shrinking model can leave the
    // row past the end; queries that read the model check this first.
    bool isValid() const override { return list_ && row_ < list_->rows().rowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (box_ || !isValid()) return nullptr;
        // Coordinates are global here, which matches what `rect` returns.
        QAccessibleInterface* box = list_->rowAccessible(row_, true);
        return box->rect().contains(x, y) ? box : nullptr;
    }
    QAccessibleInterface* parent() const override {
        if (!list_) return nullptr;
        // A box's parent is its row, and a row's parent is the list.
        return box_ ? list_->rowAccessible(row_, false) : QAccessible::queryAccessibleInterface(list_.data());
    }
    QAccessibleInterface* child(int index) const override {
        return !box_ && index == 0 && isValid() ? list_->rowAccessible(row_, true) : nullptr;
    }
    int childCount() const override { return box_ ? 0 : 1; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return !box_ && isValid() && child == list_->rowAccessible(row_, true) ? 0 : -1;
    }
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override {
        return {};
    }

    QString text(QAccessible::Text kind) const override {
        if (!isValid()) return {};
        QModelIndex index = list_->rows().index(row_);
        switch (kind) {
        case QAccessible::Name:
            return index.data(Qt::AccessibleTextRole).toString();
        case QAccessible::Description:
            // A disabled box says why it can't be ticked.
            return box_ ? index.data(MapNodes::refusalRole).toString() : index.data(Qt::AccessibleDescriptionRole).toString();
        case QAccessible::Value:
            return box_ ? QString{} : index.data(MapNodes::sizeRole).toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        QRect area = list_->visualRect(list_->rows().index(row_));
        // The box is cut from the row's rectangle while still in viewport coordinates; the mapping
        // to the screen comes last.
        if (box_) area = mapCheckBoxRect(area);
        return QRect(list_->viewport()->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return box_ ? QAccessible::CheckBox : QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        QModelIndex index = list_->rows().index(row_);
        // The role holds a value only for a refused node. The refusal disables the box but not the
        // row, which can still be inspected.
        bool refused = index.data(MapNodes::refusalRole).isValid();
        state.checkable = !refused;
        state.checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        state.disabled = box_ && refused;
        state.focusable = !box_;
        // Keyboard focus stays on the list widget, so the current row reports it on the list's
        // behalf and the box never does.
        state.focused = !box_ && list_->hasFocus() && list_->currentIndex() == index;
        state.invisible = !list_->visualRect(index).intersects(list_->viewport()->rect());
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the action interface is a second base at its own address, and a plain
        // `this` passed through `void*` would point at the wrong one.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        if (name != pressAction() || !isValid()) return;
        // Pressing the box ticks the node, while pressing the row inspects it.
        if (box_)
            list_->tickRow(row_);
        else
            list_->inspectRow(row_);
    }

private:
    QPointer<MapNodeList> list_;
    int row_;
    bool box_;
};

// The list shows its rows in view as its children (not its scroll bars).
class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(MapNodeList* list) : QAccessibleWidget(list, QAccessible::List) {}

    int childCount() const override { return int(list()->rowsInView().size()); }
    // The index counts rows in view, not model rows: with rows 5 to 9 showing, child 0 is row 5.
    // Scrolling therefore changes what an index means.
    QAccessibleInterface* child(int index) const override {
        auto rows = list()->rowsInView();
        if (index < 0 || index >= int(rows.size())) return nullptr;
        return list()->rowAccessible(rows[std::size_t(index)], false);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        auto rows = list()->rowsInView();
        for (std::size_t at = 0; at < rows.size(); ++at)
            if (list()->rowAccessible(rows[at], false) == child) return int(at);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // `indexAt` expects viewport coordinates, while the screen reader passes global ones.
        QPoint local = list()->viewport()->mapFromGlobal(QPoint(x, y));
        QModelIndex index = list()->indexAt(local);
        return index.isValid() ? list()->rowAccessible(index.row(), false) : nullptr;
    }

private:
    MapNodeList* list() const { return static_cast<MapNodeList*>(widget()); }
};

// Returning null for other objects lets Qt go on to its other factories.
QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* list = dynamic_cast<MapNodeList*>(object)) return new ListAccessible(list);
    return nullptr;
}
}  // namespace

// Each call allocates a new object and keeps no record of it, so a caller that needs a stable
// identity must hold on to the result.
QAccessibleInterface* makeMapNodeAccessible(MapNodeList* list, int row, bool box) {
    return new RowAccessible(list, row, box);
}

void installMapNodeAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}

}  // namespace kelvo::app
