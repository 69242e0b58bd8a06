#pragma once
// A list view whose rows in view screen readers see as list items read from
// the model's roles: the row's text as its name, its description, its tick
// as checked or mixed where the row is checkable. Qt's own list faces list
// every row and give no mixed tick. A row's face is made once and dropped
// when the rows change, since faces name rows by position.

#include <QAccessible>
#include <QListView>

#include <map>
#include <vector>

namespace kelvo::app {

class AccessibleListView : public QListView {
public:
    explicit AccessibleListView(QWidget* parent = nullptr);
    ~AccessibleListView() override;

    void setModel(QAbstractItemModel* model) override;
    // The rows in view now, top to bottom, that screen readers see.
    virtual std::vector<int> rowsInView() const;
    // The part of the viewport its ancestors leave in sight, in viewport
    // coordinates: all of it for a list that scrolls itself, the shown part
    // of one as tall as its rows inside a scrolling page.
    QRect inSight() const;
    // The screen reader's face of a row.
    QAccessibleInterface* rowAccessible(int row);

    // A row's role; a list item unless a view says otherwise.
    virtual QAccessible::Role rowRole(const QModelIndex&) const { return QAccessible::ListItem; }
    // A view's own states of a row (expanded, collapsed…) on top of the common ones.
    virtual void addRowState(const QModelIndex&, QAccessible::State&) const {}
    // Whether rows offer the press action, and what pressing one does.
    virtual bool pressesRows() const { return false; }
    virtual void pressRow(int) {}
    // Widgets a view lays over some rows (real buttons for the keyboard and
    // screen readers), top to bottom; screen readers see them after the rows.
    virtual std::vector<QWidget*> liveWidgets() const { return {}; }
    // The live widget over `row` at `point` (viewport coordinates), or null.
    virtual QWidget* liveWidgetAt(const QModelIndex&, QPoint) const { return nullptr; }
    // The list's own face: by default its rows in view, then its live
    // widgets, as its children (not its scroll bars).
    virtual QAccessibleInterface* makeListAccessible();

private:
    void forgetAccessibles();

    std::map<int, QAccessible::Id> accessibles_;
    std::vector<QMetaObject::Connection> modelConnections_;
};

}  // namespace kelvo::app
