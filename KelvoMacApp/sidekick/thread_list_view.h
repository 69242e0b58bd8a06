#pragma once
// The chat rows as a list view over `ThreadRows` with `ThreadRowDelegate`.
// A click (or Return, or a screen reader's press) makes the row's chat
// current; the context menu's "Delete chat" asks first ("Cancel" is the
// default) and deletes it only on "Delete". The running chat's spinner turns only while a run goes, and only
// its row is repainted for it. Screen readers see each row as a list item,
// selected for the current chat and busy while its run goes.

#include <QTimer>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/components/accessible_list_view.h"

class QMenu;

namespace kelvo::app {

class ThreadRows;
class ThreadRowDelegate;

class ThreadListView : public AccessibleListView {
public:
    ThreadListView(AppContext& context, ThreadRows& rows, QWidget* parent = nullptr);

    // The row's context menu, made for `row`; the caller owns it.
    QMenu* makeMenu(int row, QWidget* parent);
    // Makes the row's chat current.
    void choose(int row);
    // Asks whether to delete the row's chat, and deletes it on "Delete".
    void askToDelete(int row);
    // Starts or stops the spinner's turning as the rows say.
    void followWorking();

    void addRowState(const QModelIndex& index, QAccessible::State& state) const override;
    bool pressesRows() const override { return true; }
    void pressRow(int row) override { choose(row); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    AppContext& context_;
    ThreadRows& rows_;
    ThreadRowDelegate* delegate_;
    Observer paintObserver_;
    QTimer spinner_;
    int angle_ = 0;
};

}  // namespace kelvo::app
