/*
 * An event filter on the list turns key presses into moves of the current row or into callbacks on
 * it. listKey names the key, act carries it out, and the filter then either consumes the press or
 * ignores it so that it travels on. Key moves and tabbing in share movedTo, which finds a row that
 * can be current, and setCurrentRow, which makes it so without touching the selection.
 */
#include "KelvoMacApp/shell/components/row_keys.h"

namespace kelvo::app {

namespace {
bool takesCurrent(const QAbstractItemView& list, int row) {
    return bool(list.model()->flags(list.model()->index(row, 0)) & Qt::ItemIsEnabled);
}

// The row a move goes to from `from` (-1: none current), or -1.
int movedTo(const QAbstractItemView& list, ListKey key, int from) {
    // The start row is tested too, then the search goes on in the key's direction. With five rows
    // of which 0 and 4 are disabled, last starts at 4 and settles on 3; next from 3 tries 4, runs
    // off the end and gives -1.
    const int count = list.model()->rowCount();
    const bool down = key == ListKey::next || key == ListKey::first;
    int row = key == ListKey::first ? 0 : key == ListKey::last ? count - 1 : from < 0 ? (down ? 0 : count - 1)
                                                                                       : from + (down ? 1 : -1);
    for (; row >= 0 && row < count; row += down ? 1 : -1)
        if (takesCurrent(list, row)) return row;
    return -1;
}

// A child of the list it filters, so the reference it holds stays valid for as long as it lives.
class RowKeys : public QObject {
public:
    RowKeys(QAbstractItemView& list, RowKeyActions actions) : QObject(&list), list_(list), actions_(std::move(actions)) {
        list.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && list_.model()) {
            // Tabbed into: a row is current at once, and what acts on it follows.
            auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Focus that comes by a click or from code leaves the current row alone. A current row
            // that is no longer enabled gives way to the first that is, and `moved` is called even
            // if the row was current already.
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
                QModelIndex current = list_.currentIndex();
                int row = current.isValid() && takesCurrent(list_, current.row()) ? current.row()
                                                                                  : movedTo(list_, ListKey::first, -1);
                if (row >= 0) {
                    setCurrentRow(list_, row);
                    if (actions_.moved) actions_.moved(row);
                }
            }
            // The list still needs the event for its own focus handling.
            return false;
        }
        if (event->type() != QEvent::KeyPress || !list_.model()) return false;
        auto* press = static_cast<QKeyEvent*>(event);
        auto key = listKey(*press);
        if (!key) return false;
        if (act(*key)) {
            press->accept();
            return true;
        }
        // Not bound here: on to the list's parents and the window.
        press->ignore();
        // True keeps the list's own key handling from seeing the press; since it is ignored, Qt
        // offers it to the parent widget next.
        return true;
    }

private:
    bool act(ListKey key) {
        QModelIndex current = list_.currentIndex();
        // A disabled current row counts as none: moves then start from an end of the list, and the
        // other keys find nothing to act on.
        int row = current.isValid() && takesCurrent(list_, current.row()) ? current.row() : -1;
        switch (key) {
        case ListKey::next:
        case ListKey::previous:
        case ListKey::first:
        case ListKey::last: {
            int to = movedTo(list_, key, row);
            // With no row current either, false lets the key go on to the parents.
            if (to < 0) return row >= 0;  // at the end: the key stays with the list
            list_.window()->setAttribute(Qt::WA_KeyboardFocusChange);  // keys moved it: the ring shows
            setCurrentRow(list_, to);
            list_.scrollTo(list_.model()->index(to, 0));
            if (actions_.moved) actions_.moved(to);
            return true;
        }
        // An empty `tick` falls back to `open`; if both are empty, the key is not bound.
        case ListKey::tick: return run(actions_.tick ? actions_.tick : actions_.open, row);
        case ListKey::open: return run(actions_.open, row);
        case ListKey::close: return run(actions_.close, row);
        }
        return false;
    }

    // False for an empty action or no row, which sends the key on.
    static bool run(const std::function<void(int)>& action, int row) {
        if (!action || row < 0) return false;
        action(row);
        return true;
    }

    QAbstractItemView& list_;
    RowKeyActions actions_;
};
}  // namespace

std::optional<ListKey> listKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Down: return ListKey::next;
    case Qt::Key_Up: return ListKey::previous;
    case Qt::Key_Home: return ListKey::first;
    case Qt::Key_End: return ListKey::last;
    case Qt::Key_Space: return ListKey::tick;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right: return ListKey::open;
    case Qt::Key_Left: return ListKey::close;
    default: break;
    }
    // Keypad keys carry a modifier of their own, so that one is let through. A held arrow has
    // already returned above and keeps moving; a held j stops here.
    if (event.isAutoRepeat() || event.modifiers() & ~Qt::KeypadModifier) return std::nullopt;
    QString typed = event.text();
    if (typed == "j") return ListKey::next;
    if (typed == "k") return ListKey::previous;
    if (typed == "x") return ListKey::tick;
    return std::nullopt;
}

// Call it once per list: a second call adds another filter and does not replace the first.
void giveRowKeys(QAbstractItemView& list, RowKeyActions actions) { new RowKeys(list, std::move(actions)); }

void setCurrentRow(QAbstractItemView& list, int row) {
    if (row < 0 || !list.model() || row >= list.model()->rowCount()) return;
    QModelIndex index = list.model()->index(row, 0);
    // NoUpdate because Qt keeps the current row and the selection apart; other flags could select
    // or clear rows as the keys move.
    if (list.currentIndex() != index) list.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

}  // namespace kelvo::app
