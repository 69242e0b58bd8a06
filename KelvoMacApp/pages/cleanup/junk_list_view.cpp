/*
 * Gives a screen reader one list whose children are the rows now in view, each answering from the
 * model's roles. Qt asks the installed factory for the list's interface, which takes the rows from
 * rowsInView() and gets each one's interface from rowAccessible(). Those row interfaces are cached
 * by row number in the view, so they hold only while the rows keep their positions; a model reset,
 * an insertion, a removal, a new model or the view's destruction drops them all.
 */
#include "KelvoMacApp/pages/cleanup/junk_list_view.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace kelvo::app {

namespace {
// Holds just the list and a row number and reads everything else on demand, so a changed tick or
// text shows up without a new interface.
class RowAccessible : public QAccessibleInterface {
public:
    RowAccessible(JunkListView* list, int row) : list_(list), row_(row) {}

    // The other methods test this before they call index(), which uses the list and its model
    // unchecked.
    bool isValid() const override { return list_ && list_->model() && row_ < list_->model()->rowCount(); }
    // A row is painted by the view and has no QObject of its own; the cache in JunkListView keeps
    // track of its interface instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override {
        return {};
    }
    QString text(QAccessible::Text kind) const override {
        if (!isValid()) return {};
        if (kind == QAccessible::Name) return index().data(Qt::AccessibleTextRole).toString();
        if (kind == QAccessible::Description) return index().data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        QRect area = list_->visualRect(index());
        // visualRect() answers in viewport coordinates, while accessibility rectangles are in
        // screen coordinates.
        return QRect(list_->viewport()->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        int tick = index().data(Qt::CheckStateRole).toInt();
        // JunkRows::flags() leaves this flag out for advice-only rows, so they are reported as not
        // checkable.
        state.checkable = bool(index().flags() & Qt::ItemIsUserCheckable);
        state.checked = tick == Qt::Checked;
        state.checkStateMixed = tick == Qt::PartiallyChecked;
        state.focusable = true;
        // Keyboard focus belongs to the list widget; a row counts as focused when the list has it
        // and the row is the current index.
        state.focused = list_->hasFocus() && list_->currentIndex() == index();
        state.invisible = !list_->visualRect(index()).intersects(list_->viewport()->rect());
        return state;
    }

private:
    QModelIndex index() const { return list_->model()->index(row_, 0); }

    // Becomes null when the list is destroyed, which isValid() then reports.
    QPointer<JunkListView> list_;
    int row_;
};

// The list shows its rows in view as its children (not its scroll bars).
class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(JunkListView* list) : QAccessibleWidget(list, QAccessible::List) {}

    int childCount() const override { return int(list()->rowsInView().size()); }
    // The child number counts from the first row in view: with rows 12 to 20 showing, child 0 is
    // row 12 and child 8 is row 20.
    QAccessibleInterface* child(int index) const override {
        auto rows = list()->rowsInView();
        if (index < 0 || index >= int(rows.size())) return nullptr;
        return list()->rowAccessible(rows[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        auto rows = list()->rowsInView();
        // Comparing pointers works because rowAccessible() returns the same interface for a row
        // until the cache is dropped.
        for (std::size_t at = 0; at < rows.size(); ++at)
            if (list()->rowAccessible(rows[at]) == child) return int(at);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The point arrives in screen coordinates and indexAt() expects viewport ones; a point
        // below the last row gives no child.
        QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? list()->rowAccessible(index.row()) : nullptr;
    }

private:
    JunkListView* list() const { return static_cast<JunkListView*>(widget()); }
};

// Returning null for other objects lets Qt go on to its other factories.
QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* list = dynamic_cast<JunkListView*>(object)) return new ListAccessible(list);
    return nullptr;
}
}  // namespace

JunkListView::JunkListView(QWidget* parent) : QListView(parent) {
    // Factories are registered for the whole process, so the first list installs this one and
    // later lists reuse it.
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(factory);
    }
}

// Runs while the list is still a complete JunkListView, before the base class destructors.
JunkListView::~JunkListView() { forgetAccessibles(); }

void JunkListView::setModel(QAbstractItemModel* model) {
    QListView::setModel(model);
    // The faces name rows by position: any change of rows drops them, and so
    // does another page's model.
    for (const auto& connection : modelConnections_) disconnect(connection);
    // The old model may live on after the switch; without the disconnect its signals would keep
    // clearing interfaces made for the new one.
    modelConnections_.clear();
    forgetAccessibles();
    if (!model) return;
    modelConnections_.push_back(connect(model, &QAbstractItemModel::modelReset, this, [this] { forgetAccessibles(); }));
    modelConnections_.push_back(connect(model, &QAbstractItemModel::rowsInserted, this, [this] { forgetAccessibles(); }));
    modelConnections_.push_back(connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { forgetAccessibles(); }));
}

std::vector<int> JunkListView::rowsInView() const {
    std::vector<int> shown;
    if (!model()) return shown;
    QRect area = viewport()->rect();
    // Starts at the row under the top edge, so a long list is not walked from row 0; an empty list
    // has no index there and yields no rows.
    QModelIndex first = indexAt(area.topLeft());
    if (!first.isValid()) return shown;
    for (int row = first.row(); row < model()->rowCount(); ++row) {
        // Rows are laid out top to bottom, so the first one outside the viewport ends the search.
        // A partly visible row still counts.
        if (!visualRect(model()->index(row, 0)).intersects(area)) break;
        shown.push_back(row);
    }
    return shown;
}

QAccessibleInterface* JunkListView::rowAccessible(int row) {
    if (auto found = accessibles_.find(row); found != accessibles_.end())
        return QAccessible::accessibleInterface(found->second);
    auto* made = new RowAccessible(this, row);
    // Registering hands ownership to Qt's accessibility cache; only the id is kept here, and
    // forgetAccessibles() uses it to delete the interface.
    accessibles_[row] = QAccessible::registerAccessibleInterface(made);
    return made;
}

void JunkListView::forgetAccessibles() {
    for (const auto& [row, id] : accessibles_) QAccessible::deleteAccessibleInterface(id);
    accessibles_.clear();
}

}  // namespace kelvo::app
