/*
 * Gives a list view its own screen-reader faces: one for the list, one for each row asked for and
 * one for the check box on a row. The list's face offers the rows in view as children, then the
 * live widgets. A row or box face stores just the view and a row number, so every read goes
 * through to the model's roles and the view's virtuals, and a press goes back to `pressRow` or
 * `pressCheckBox`. The view caches these faces by row and kind, and must drop them whenever rows
 * change position, or a face would speak for another row.
 */
#include "KelvoMacApp/shell/components/accessible_list_view.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace kelvo::app {

namespace {
// A row's face (`box` false) or the face of the check box on it.
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowAccessible(AccessibleListView* list, int row, bool box) : list_(list), row_(row), box_(box) {}

    // False once the list is gone or the model has shrunk below this row. `index()` dereferences
    // the list and its model unchecked, so the reads here test this first.
    bool isValid() const override { return list_ && list_->model() && row_ < list_->model()->rowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    // The box's `rect()` is in global coordinates, as are `x` and `y`. Null means the point hits
    // the row itself or lies outside it.
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* box = child(0);
        return box && box->rect().contains(x, y) ? box : nullptr;
    }
    QAccessibleInterface* parent() const override {
        if (!list_) return nullptr;
        return box_ ? list_->rowAccessible(row_) : QAccessible::queryAccessibleInterface(list_.data());
    }
    QAccessibleInterface* child(int at) const override {
        return at == 0 && childCount() == 1 ? list_->checkBoxAccessible(row_) : nullptr;
    }
    // The order of the tests matters: a box has no child of its own, and validity is settled
    // before `index()` is used.
    int childCount() const override { return !box_ && isValid() && !list_->checkBoxRect(index()).isEmpty() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* face) const override {
        return face && face == child(0) ? 0 : -1;
    }
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override {
        return {};
    }
    QString text(QAccessible::Text kind) const override {
        if (!isValid()) return {};
        switch (kind) {
        case QAccessible::Name: return index().data(Qt::AccessibleTextRole).toString();
        case QAccessible::Description:
            return index().data(box_ ? int(checkBoxDescriptionRole) : int(Qt::AccessibleDescriptionRole)).toString();
        case QAccessible::Value: return box_ ? QString{} : index().data(accessibleValueRole).toString();
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        // Both rectangles are in viewport coordinates, so the corner is mapped through the
        // viewport and not through the list, whose frame would shift it.
        QRect area = box_ ? list_->checkBoxRect(index()) : list_->visualRect(index());
        return QRect(list_->viewport()->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override {
        if (box_) return QAccessible::CheckBox;
        return isValid() ? list_->rowRole(index()) : QAccessible::ListItem;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        QModelIndex row = index();
        int tick = row.data(Qt::CheckStateRole).toInt();
        // The tick counts only on a checkable row: one that is not checkable reads as neither
        // checked nor mixed, whatever its check state role holds.
        state.checkable = bool(row.flags() & Qt::ItemIsUserCheckable);
        state.checked = state.checkable && tick == Qt::Checked;
        state.checkStateMixed = state.checkable && tick == Qt::PartiallyChecked;
        state.invisible = !list_->visualRect(row).intersects(list_->viewport()->rect());
        // A box stops here: focus and the view's own states belong to the row's face.
        if (box_) {
            state.disabled = !state.checkable;
            return state;
        }
        state.focusable = list_->focusPolicy() != Qt::NoFocus;
        // The list widget holds the keyboard focus, so the focused row is the current one while
        // the list has it.
        state.focused = list_->hasFocus() && list_->currentIndex() == row;
        list_->addRowState(row, state);
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // A box can always be pressed, a row just where the view says so. The cast to the action
        // base is needed because the pointer leaves as `void*`: Qt reads it back as that base,
        // which does not start where the object does.
        bool acts = type == QAccessible::ActionInterface && list_ && (box_ || list_->pressesRows());
        return acts ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        if (name != pressAction() || !isValid()) return;
        if (box_)
            list_->pressCheckBox(row_);
        else
            list_->pressRow(row_);
    }

private:
    QModelIndex index() const { return list_->model()->index(row_, 0); }

    QPointer<AccessibleListView> list_;
    int row_;
    bool box_;
};

class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(AccessibleListView* list) : QAccessibleWidget(list, QAccessible::List) {}

    // Rows take the first indexes and live widgets the rest: with 5 rows in view and 2 widgets,
    // index 6 is widget 1.
    int childCount() const override { return int(list()->rowsInView().size() + list()->liveWidgets().size()); }
    QAccessibleInterface* child(int index) const override {
        auto rows = list()->rowsInView();
        if (index < 0) return nullptr;
        if (index < int(rows.size())) return list()->rowAccessible(rows[std::size_t(index)]);
        auto widgets = list()->liveWidgets();
        std::size_t at = std::size_t(index) - rows.size();
        return at < widgets.size() ? QAccessible::queryAccessibleInterface(widgets[at]) : nullptr;
    }
    // Comparing pointers works because the view hands out the same face for a row until its faces
    // are dropped. A check box's face gives -1, being its row's child.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int at = 0; at < childCount(); ++at)
            if (this->child(at) == child) return at;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QPoint local = list()->viewport()->mapFromGlobal(QPoint(x, y));
        QModelIndex index = list()->indexAt(local);
        if (!index.isValid()) return nullptr;
        // A live widget lies over its row, so it is asked for first; otherwise the row would hide
        // the button from the screen reader.
        if (QWidget* widget = list()->liveWidgetAt(index, local)) return QAccessible::queryAccessibleInterface(widget);
        return list()->rowAccessible(index.row());
    }

private:
    AccessibleListView* list() const { return static_cast<AccessibleListView*>(widget()); }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    // The class declares no Q_OBJECT, hence the dynamic cast. Null leaves other objects to the
    // remaining factories.
    if (auto* list = dynamic_cast<AccessibleListView*>(object)) return list->makeListAccessible();
    return nullptr;
}
}  // namespace

AccessibleListView::AccessibleListView(QWidget* parent) : QListView(parent) {
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(factory);
    }
}

// Qt keeps registered faces until they are deleted by id, and the ids are lost with this object.
AccessibleListView::~AccessibleListView() { forgetAccessibles(); }

void AccessibleListView::setModel(QAbstractItemModel* model) {
    QListView::setModel(model);
    // Without this, a former model that lives on would still drop the faces of the new one's rows.
    for (const auto& connection : modelConnections_) disconnect(connection);
    modelConnections_.clear();
    forgetAccessibles();
    if (!model) return;
    // These two signals share one signature and so fit one loop; the others differ. Changed data
    // needs no connection, since faces read the model afresh on each call.
    for (auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        modelConnections_.push_back(connect(model, change, this, [this] { forgetAccessibles(); }));
    modelConnections_.push_back(connect(model, &QAbstractItemModel::rowsMoved, this, [this] { forgetAccessibles(); }));
    modelConnections_.push_back(connect(model, &QAbstractItemModel::layoutChanged, this, [this] { forgetAccessibles(); }));
    modelConnections_.push_back(connect(model, &QAbstractItemModel::modelReset, this, [this] { forgetAccessibles(); }));
}

// Finds the row at the top left of the part in sight and walks down to the first row outside it.
// With rows 40 high and y 100 to 219 in sight, it starts at row 2 (80 to 119) and ends with row 5
// (200 to 239). No row at that corner gives an empty list.
std::vector<int> AccessibleListView::rowsInView() const {
    std::vector<int> shown;
    if (!model()) return shown;
    QRect area = inSight();
    if (area.isEmpty()) return shown;
    QModelIndex first = indexAt(area.topLeft());
    if (!first.isValid()) return shown;
    for (int row = first.row(); row < model()->rowCount(); ++row) {
        if (!visualRect(model()->index(row, 0)).intersects(area)) break;
        shown.push_back(row);
    }
    return shown;
}

// `offset` is the viewport's origin in the current parent's coordinates, so moving the parent's
// rectangle back by it allows the intersection in viewport coordinates. A list 1000 high placed at
// y -300 in a page 400 high leaves 300 to 699 in sight.
QRect AccessibleListView::inSight() const {
    QRect area = viewport()->rect();
    QPoint offset;
    for (const QWidget* each = viewport(); each->parentWidget() && !each->isWindow(); each = each->parentWidget()) {
        offset += each->pos();
        area &= each->parentWidget()->rect().translated(-offset);
    }
    return area;
}

namespace {
QAccessibleInterface* face(std::map<std::pair<int, bool>, QAccessible::Id>& made, AccessibleListView* list, int row,
                           bool box) {
    auto key = std::pair(row, box);
    if (auto found = made.find(key); found != made.end()) return QAccessible::accessibleInterface(found->second);
    auto* added = new RowAccessible(list, row, box);
    // Registering hands the face to Qt, so the map keeps its id and not an owning pointer.
    made[key] = QAccessible::registerAccessibleInterface(added);
    return added;
}
}  // namespace

QAccessibleInterface* AccessibleListView::rowAccessible(int row) { return face(accessibles_, this, row, false); }

QAccessibleInterface* AccessibleListView::checkBoxAccessible(int row) { return face(accessibles_, this, row, true); }

QAccessibleInterface* AccessibleListView::makeListAccessible() { return new ListAccessible(this); }

// Deletes the face objects themselves, so a pointer got from `rowAccessible` or
// `checkBoxAccessible` must not be kept across a change of rows.
void AccessibleListView::forgetAccessibles() {
    for (const auto& [key, id] : accessibles_) QAccessible::deleteAccessibleInterface(id);
    accessibles_.clear();
}

}  // namespace kelvo::app
