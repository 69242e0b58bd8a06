#pragma once
// The history's batches as one item model (`HistoryRows`) in a list view with
// a painting delegate. The current row and the row under the pointer also get
// their live row widget over them (`BatchRow`, `EntryRow`): the real chevron
// and "Put back" that Tab reaches and screen readers press, the path as
// selectable text, the buttons' hover look. Arrow keys, Home and End move the
// current row; Return puts nothing back (only the button does). Screen
// readers see the rows in view as list items read from the model's roles,
// then the live widgets.

#include <QPersistentModelIndex>

#include <set>
#include <string>
#include <vector>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/components/accessible_list_view.h"

namespace kelvo::app {

class HistoryRows;

class HistoryList : public AccessibleListView {
public:
    // `expanded` is the page's set of open batch ids; the list changes it
    // when a chevron is pressed.
    HistoryList(AppContext& context, std::set<std::string>& expanded, QWidget* parent = nullptr);

    HistoryRows& rows() const { return *rows_; }
    // The live widget over a row, or null.
    QWidget* rowWidget(int row) const;
    // The live row widgets now (at most the current row's and the hovered one's).
    std::vector<QWidget*> liveWidgets() const override;
    QWidget* liveWidgetAt(const QModelIndex& row, QPoint point) const override;
    // The batch and entry rows in view now, top to bottom (no hairlines).
    std::vector<int> rowsInView() const override;
    void addRowState(const QModelIndex& index, QAccessible::State& state) const override;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool viewportEvent(QEvent* event) override;

private:
    void reload();
    void placeWidgets();
    QWidget* make(int row);

    AppContext& context_;
    HistoryRows* rows_;
    Observer observer_;
    QPersistentModelIndex hovered_;
    std::vector<QPersistentModelIndex> live_;
    bool placing_ = false;
};

}  // namespace kelvo::app
