/*
 * Turns clicks, key presses and menu choices on chat rows into calls on the assistant, and
 * animates the running chat's spinner. The view doesn't mark the current chat itself: choose()
 * changes it in the model, and the selected state is read back from the rows. The owner calls
 * followWorking() after the rows change, which starts or stops the timer.
 */
#include "KelvoMacApp/sidekick/thread_list_view.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/sidekick/thread_row_delegate.h"
#include "KelvoMacApp/sidekick/thread_rows.h"

namespace kelvo::app {

ThreadListView::ThreadListView(AppContext& context, ThreadRows& rows, QWidget* parent)
    : AccessibleListView(parent),
      context_(context),
      rows_(rows),
      delegate_(new ThreadRowDelegate(context.theme, this)),
      paintObserver_([this] { viewport()->update(); }, this) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Qt's own selection is off because the current chat comes from the rows' data.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setMouseTracking(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setItemDelegate(delegate_);
    setModel(&rows_);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& index) { choose(index.row()); });
    spinner_.setInterval(80);
    connect(&spinner_, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees make a turn, so at 80 ms each it takes 960 ms; 330 + 30 wraps
        // to 0.
        angle_ = (angle_ + 30) % 360;
        delegate_->setSpinnerAngle(angle_);
        int row = rows_.workingRow();
        if (row >= 0) viewport()->update(ThreadRowDelegate::spinnerRect(visualRect(rows_.index(row))));
    });
}

void ThreadListView::choose(int row) {
    // An invalid index has row -1 and is ignored, like a row past the end.
    if (row < 0 || row >= rows_.rowCount()) return;
    context_.model.sidekick().setCurrentID(rows_.row(row).id);
}

void ThreadListView::followWorking() {
    bool turning = rows_.workingRow() >= 0;
    // Starting a running QTimer restarts its interval, so frequent reloads could keep putting off
    // the next step.
    if (turning && !spinner_.isActive()) spinner_.start();
    if (!turning) spinner_.stop();
}

QMenu* ThreadListView::makeMenu(int row, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->addAction(shown("Delete chat"), this, [this, row] { askToDelete(row); });
    return menu;
}

void ThreadListView::askToDelete(int row) {
    if (row < 0 || row >= rows_.rowCount()) return;
    const ThreadRow& chat = rows_.row(row);
    // Nothing brings a deleted chat back: asked first, and Return or Escape keeps it.
    platform::AlertQuestion question{.message = "Delete the chat “" + chat.title + "”?",
                                     .informativeText = "Its messages are removed and can't be brought back.",
                                     .buttons = {"Delete", "Cancel"},
                                     .defaultButton = 1,
                                     .cancelButton = 1};
    Sidekick& sidekick = context_.model.sidekick();
    // The id is copied, so the answer applies to the chat that was asked about even if the rows
    // have changed meanwhile. Only answer 0, "Delete", deletes; an empty answer keeps the chat.
    context_.alerts.ask(question, [&sidekick, id = chat.id](std::optional<std::size_t> answer) {
        if (answer == 0u) sidekick.deleteThread(id);
    });
}

void ThreadListView::contextMenuEvent(QContextMenuEvent* event) {
    QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) return;
    QMenu* menu = makeMenu(index.row(), this);
    // popup() returns at once, so the menu can't be deleted here and frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void ThreadListView::addRowState(const QModelIndex& index, QAccessible::State& state) const {
    state.selectable = true;
    state.selected = index.data(ThreadRows::selectedRole).toBool();
    state.busy = index.data(ThreadRows::workingRole).toBool();
}

void ThreadListView::paintEvent(QPaintEvent* event) {
    // Theme colours read while painting repaint the rows when they change.
    paintObserver_.track([&] { AccessibleListView::paintEvent(event); });
}

}  // namespace kelvo::app
