#include "KelvoMacApp/shell/components/accessible_list_view.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace kelvo::app {

namespace {
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowAccessible(AccessibleListView* list, int row) : list_(list), row_(row) {}

    bool isValid() const override { return list_ && list_->model() && row_ < list_->model()->rowCount(); }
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
        return QRect(list_->viewport()->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return isValid() ? list_->rowRole(index()) : QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        QModelIndex row = index();
        int tick = row.data(Qt::CheckStateRole).toInt();
        state.checkable = bool(row.flags() & Qt::ItemIsUserCheckable);
        state.checked = state.checkable && tick == Qt::Checked;
        state.checkStateMixed = state.checkable && tick == Qt::PartiallyChecked;
        state.focusable = list_->focusPolicy() != Qt::NoFocus;
        state.focused = list_->hasFocus() && list_->currentIndex() == row;
        state.invisible = !list_->visualRect(row).intersects(list_->viewport()->rect());
        list_->addRowState(row, state);
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        bool acts = type == QAccessible::ActionInterface && list_ && list_->pressesRows();
        return acts ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid()) list_->pressRow(row_);
    }

private:
    QModelIndex index() const { return list_->model()->index(row_, 0); }

    QPointer<AccessibleListView> list_;
    int row_;
};

class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(AccessibleListView* list) : QAccessibleWidget(list, QAccessible::List) {}

    int childCount() const override { return int(list()->rowsInView().size() + list()->liveWidgets().size()); }
    QAccessibleInterface* child(int index) const override {
        auto rows = list()->rowsInView();
        if (index < 0) return nullptr;
        if (index < int(rows.size())) return list()->rowAccessible(rows[std::size_t(index)]);
        auto widgets = list()->liveWidgets();
        std::size_t at = std::size_t(index) - rows.size();
        return at < widgets.size() ? QAccessible::queryAccessibleInterface(widgets[at]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int at = 0; at < childCount(); ++at)
            if (this->child(at) == child) return at;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QPoint local = list()->viewport()->mapFromGlobal(QPoint(x, y));
        QModelIndex index = list()->indexAt(local);
        if (!index.isValid()) return nullptr;
        if (QWidget* widget = list()->liveWidgetAt(index, local)) return QAccessible::queryAccessibleInterface(widget);
        return list()->rowAccessible(index.row());
    }

private:
    AccessibleListView* list() const { return static_cast<AccessibleListView*>(widget()); }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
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

AccessibleListView::~AccessibleListView() { forgetAccessibles(); }

void AccessibleListView::setModel(QAbstractItemModel* model) {
    QListView::setModel(model);
    for (const auto& connection : modelConnections_) disconnect(connection);
    modelConnections_.clear();
    forgetAccessibles();
    if (!model) return;
    for (auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        modelConnections_.push_back(connect(model, change, this, [this] { forgetAccessibles(); }));
    modelConnections_.push_back(connect(model, &QAbstractItemModel::modelReset, this, [this] { forgetAccessibles(); }));
}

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

QRect AccessibleListView::inSight() const {
    QRect area = viewport()->rect();
    QPoint offset;
    for (const QWidget* each = viewport(); each->parentWidget() && !each->isWindow(); each = each->parentWidget()) {
        offset += each->pos();
        area &= each->parentWidget()->rect().translated(-offset);
    }
    return area;
}

QAccessibleInterface* AccessibleListView::rowAccessible(int row) {
    if (auto found = accessibles_.find(row); found != accessibles_.end())
        return QAccessible::accessibleInterface(found->second);
    auto* made = new RowAccessible(this, row);
    accessibles_[row] = QAccessible::registerAccessibleInterface(made);
    return made;
}

QAccessibleInterface* AccessibleListView::makeListAccessible() { return new ListAccessible(this); }

void AccessibleListView::forgetAccessibles() {
    for (const auto& [row, id] : accessibles_) QAccessible::deleteAccessibleInterface(id);
    accessibles_.clear();
}

}  // namespace kelvo::app
