/*
 * Shows batches and their entries as painted rows and lays real widgets over two at most, the
 * current row and the hovered one. `reload` copies the history under the observer and gives it to
 * `HistoryRows`; that, a move of the current row or the pointer, and changed data all end in
 * `placeWidgets`, the one place that creates row widgets and sets `live_`. While it works,
 * `placing_` makes `dataChanged` ignore the signals it causes itself. Opening and closing go
 * through the rows' `toggle`, which works on the caller's set.
 */
#include "KelvoMacApp/pages/history/history_list.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>

#include "KelvoMacApp/pages/history/batch_row.h"
#include "KelvoMacApp/pages/history/chevron_button.h"
#include "KelvoMacApp/pages/history/entry_row.h"
#include "KelvoMacApp/pages/history/history_row_delegate.h"
#include "KelvoMacApp/pages/history/history_rows.h"
#include "KelvoMacApp/shell/components/row_keys.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

HistoryList::HistoryList(AppContext& context, std::set<std::string>& expanded, QWidget* parent)
    : AccessibleListView(parent),
      context_(context),
      rows_(new HistoryRows(expanded, context.model.home(), this)),
      observer_([this] { reload(); }, this) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Batches, entries and hairlines differ in height; with uniform sizes the view would use one
    // height for all of them.
    setUniformItemSizes(false);
    // Without tracking, mouse moves arrive only while a button is down, and the hovered row would
    // not follow the pointer.
    setMouseTracking(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setItemDelegate(new HistoryRowDelegate(context.theme, this));
    setAccessibleName(shown("Moves to the Trash"));
    setModel(rows_);
    // Scrolling is per pixel, so the step is given in pixels: one entry row.
    verticalScrollBar()->setSingleStep(EntryRow::rowHeight());
    // As the junk lists: → and Return open a batch, ← closes it (from one of
    // its entries too, which leaves the batch current).
    auto isOpen = [this](int row) { return rows_->index(row).data(HistoryRows::openRole).toBool(); };
    // `toggle` flips the state, so both handlers check it first: → on an open batch must not close
    // it. Closing looks up the batch of the row it is called on, and does nothing when there is
    // none.
    giveRowKeys(*this, {.open = [this, isOpen](int row) {
                            if (rows_->kind(row) == HistoryRows::Kind::batch && !isOpen(row)) rows_->toggle(rows_->row(row).batchId);
                        },
                        .close = [this, isOpen](int row) {
                            int batch = rows_->rowOf(rows_->row(row).batchId);
                            if (batch < 0 || !isOpen(batch)) return;
                            // The batch becomes current before it closes, because closing removes
                            // its entry rows and the current row may be one of them.
                            setCurrentRow(*this, batch);
                            rows_->toggle(rows_->row(batch).batchId);
                        }});
    // Comes last because it picks a current row and places widgets, which needs the model set
    // above.
    reload();
}

void HistoryList::reload() {
    std::vector<client::HistoryBatch> history;
    // Only the copy of the history is made inside `track`; updating the rows and placing widgets
    // stay outside it.
    observer_.track([&] { history = context_.model.runner().history(); });
    rows_->show(std::move(history));
    // Gives the keyboard a row to start from; a current row that survived the update is kept.
    if (!currentIndex().isValid() && rows_->rowCount() > 0) setCurrentIndex(rows_->index(0));
    // Needed even when the current row stayed, since no `currentChanged` comes then and rows may
    // have gone.
    placeWidgets();
}

QWidget* HistoryList::rowWidget(int row) const { return indexWidget(rows_->index(row)); }

QWidget* HistoryList::liveWidgetAt(const QModelIndex& row, QPoint) const { return rowWidget(row.row()); }

std::vector<QWidget*> HistoryList::liveWidgets() const {
    std::vector<QWidget*> widgets;
    // The index of a removed row turns invalid, and a valid row may have lost its widget, so both
    // are checked.
    for (const auto& index : live_)
        if (QWidget* widget = index.isValid() ? indexWidget(index) : nullptr) widgets.push_back(widget);
    return widgets;
}

// Returns a widget without a parent: `setIndexWidget` gives it to the view. The caller must keep
// hairlines out, because a row that is not a batch is read as an entry.
QWidget* HistoryList::make(int row) {
    if (rows_->kind(row) == HistoryRows::Kind::batch) {
        const client::HistoryBatch& batch = rows_->batch(row);
        // The chevron's press changes the rows; the row goes on the next turn.
        return new BatchRow(context_, batch, rows_->index(row).data(HistoryRows::openRole).toBool(),
                            [this, id = batch.batchId] { rows_->toggle(id); });
    }
    const client::MovedEntry& entry = rows_->entry(row);
    return new EntryRow(context_, entry, rows_->index(row).data(HistoryRows::backRole).toBool());
}

// Takes the widgets off rows no longer wanted, then makes the missing ones. A row that is still
// wanted keeps its widget, and so its focus and text selection. With row 3 current and the pointer
// going from 5 to 7, row 3 is untouched, 5 loses its widget and 7 gets one.
void HistoryList::placeWidgets() {
    // setIndexWidget sends dataChanged for its row: not a change of the row.
    QScopedValueRollback placing(placing_, true);
    std::vector<QPersistentModelIndex> wanted;
    // With the pointer on the current row both indexes are the same, and it is listed once.
    // Disabled rows get no widget.
    for (const QModelIndex& index : {QModelIndex(currentIndex()), QModelIndex(hovered_)})
        if (index.isValid() && (rows_->flags(index) & Qt::ItemIsEnabled) &&
            std::find(wanted.begin(), wanted.end(), index) == wanted.end())
            wanted.emplace_back(index);
    for (const auto& index : live_) {
        if (!index.isValid() || std::find(wanted.begin(), wanted.end(), index) != wanted.end()) continue;
        if (QWidget* widget = indexWidget(index)) {
            // The view deletes a removed widget later, not at once; hidden, it does not lie over
            // the painted row until then.
            widget->hide();
            setIndexWidget(index, nullptr);
        }
    }
    for (const auto& index : wanted)
        if (!indexWidget(index)) setIndexWidget(index, make(index.row()));
    live_ = std::move(wanted);
    // Tab goes from the list to the current batch's chevron, then "Put back".
    if (auto* batch = dynamic_cast<BatchRow*>(indexWidget(currentIndex()))) {
        setTabOrder(this, batch->chevron());
        setTabOrder(batch->chevron(), batch->putBack());
    }
}

void HistoryList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    placeWidgets();
}

void HistoryList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
    QListView::dataChanged(topLeft, bottomRight, roles);
    // Without this return, the signal sent for a widget just placed would remove it and place
    // another, without end.
    if (placing_) return;
    // A live widget shows the row as it was made: changed rows get a new one.
    bool focused = false;
    for (const auto& index : live_) {
        // Live rows outside the range keep their widgets: a change of rows 4 to 6 leaves row 2
        // alone.
        if (!index.isValid() || index.row() < topLeft.row() || index.row() > bottomRight.row()) continue;
        if (QWidget* widget = indexWidget(index)) {
            // Asked before hiding, since a hidden widget loses the focus.
            focused = focused || widget->isAncestorOf(QApplication::focusWidget());
            widget->hide();
            setIndexWidget(index, nullptr);
        }
    }
    placeWidgets();
    // The focused button went with its old row; the list takes the focus so that the keys still
    // work here.
    if (focused) setFocus();
}

QModelIndex HistoryList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    QModelIndex next = QListView::moveCursor(action, modifiers);
    // Hairlines are not rows to stand on: step past them the way the key went.
    if (next.isValid() && rows_->kind(next.row()) == HistoryRows::Kind::line) {
        bool up = action == MoveUp || action == MovePageUp || action == MoveHome || action == MovePrevious ||
                  action == MoveLeft;
        // Down onto a hairline at row 3 goes on to 4. If the step leaves the list it turns round:
        // Home onto a hairline at row 0 gives -1, so row 1 is taken. One step is enough only while
        // no two hairlines are adjacent.
        int row = next.row() + (up ? -1 : 1);
        if (row < 0 || row >= rows_->rowCount()) row = next.row() + (up ? 1 : -1);
        next = rows_->index(std::clamp(row, 0, rows_->rowCount() - 1));
    }
    return next;
}

bool HistoryList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove) {
        QPoint at = event->type() == QEvent::MouseMove ? static_cast<QMouseEvent*>(event)->position().toPoint()
                                                       : static_cast<QHoverEvent*>(event)->position().toPoint();
        QModelIndex under = indexAt(at);
        // Moves come for every few pixels, so widgets are placed again only when the row changes.
        // Below the last row the index is invalid, which clears the hover.
        if (under != QModelIndex(hovered_)) {
            hovered_ = under;
            placeWidgets();
        }
    } else if (event->type() == QEvent::Leave) {
        if (hovered_.isValid()) {
            hovered_ = QPersistentModelIndex();
            placeWidgets();
        }
    }
    return QListView::viewportEvent(event);
}

std::vector<int> HistoryList::rowsInView() const {
    std::vector<int> shown;
    QRect area = viewport()->rect();
    // No row at the top left corner gives an empty result. Rows run downwards, so the first one
    // outside the area ends the walk, while a hairline is only left out.
    QModelIndex first = indexAt(area.topLeft());
    if (!first.isValid()) return shown;
    for (int row = first.row(); row < rows_->rowCount(); ++row) {
        if (!visualRect(rows_->index(row)).intersects(area)) break;
        if (rows_->kind(row) != HistoryRows::Kind::line) shown.push_back(row);
    }
    return shown;
}

void HistoryList::addRowState(const QModelIndex& index, QAccessible::State& state) const {
    // Only batches open; other rows leave the state as it came, so they are not announced as
    // expandable.
    if (HistoryRows::Kind(index.data(HistoryRows::kindRole).toInt()) != HistoryRows::Kind::batch) return;
    state.expandable = true;
    state.expanded = index.data(HistoryRows::openRole).toBool();
    state.collapsed = !state.expanded;
}


}  // namespace kelvo::app
