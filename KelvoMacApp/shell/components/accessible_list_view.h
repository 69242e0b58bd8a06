#pragma once
// A list view whose rows in view screen readers see as list items read from
// the model's roles: the row's text as its name, its description, its value
// (`accessibleValueRole`), its tick as checked or mixed where the row is
// checkable, and, where a view paints a check box on its rows, the box as the
// row's child (disabled where the row is not checkable, described by
// `checkBoxDescriptionRole`). Qt's own list faces list every row and give no
// mixed tick. A face is made once and dropped when the rows change, since
// faces name rows by position.

#include <QAccessible>
#include <QListView>

#include <map>
#include <utility>
#include <vector>

namespace kelvo::app {

// Roles a model may answer for screen readers beyond Qt's own.
enum AccessibleListRole {
    accessibleValueRole = Qt::UserRole + 200,  // a row's value ("60 MB")
    checkBoxDescriptionRole,                    // why a row's box is disabled
};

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
    // The screen reader's face of a row, and of the check box on it.
    QAccessibleInterface* rowAccessible(int row);
    QAccessibleInterface* checkBoxAccessible(int row);

    // A row's role; a list item unless a view says otherwise.
    virtual QAccessible::Role rowRole(const QModelIndex&) const { return QAccessible::ListItem; }
    // A view's own states of a row (expanded, collapsed…) on top of the common ones.
    virtual void addRowState(const QModelIndex&, QAccessible::State&) const {}
    // Whether rows offer the press action, and what pressing one does.
    virtual bool pressesRows() const { return false; }
    virtual void pressRow(int) {}
    // The check box a view paints on a row, in viewport coordinates; empty
    // for rows without one. Pressing the box's face calls `pressCheckBox`.
    virtual QRect checkBoxRect(const QModelIndex&) const { return {}; }
    virtual void pressCheckBox(int) {}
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

    std::map<std::pair<int, bool>, QAccessible::Id> accessibles_;  // by row, and whether the box
    std::vector<QMetaObject::Connection> modelConnections_;
};

}  // namespace kelvo::app
