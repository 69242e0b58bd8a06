#pragma once
// A list's keys, as the junk lists have them: ↓ and j, ↑ and k move the
// current row over the rows that take it (rows whose flags hold
// ItemIsEnabled: headings, hairlines and footnotes are passed over), Home
// and End go to the first and last of them, Space and x tick the current
// row (open it where rows don't tick), Return and → open it, ← closes it.
// The list's current row is the one its keys act on, ringed by its delegate
// while the focus came from the keyboard. A key the list has no action for
// goes on to its parents and the window.

#include <QAbstractItemView>
#include <QKeyEvent>

#include <functional>
#include <optional>

namespace kelvo::app {

enum class ListKey { next, previous, first, last, tick, open, close };

// The list key a press means, if any: letters only unmodified, on the key
// going down and in lower case.
std::optional<ListKey> listKey(const QKeyEvent& event);

// What a list's keys do to its rows; an action left empty is not bound.
struct RowKeyActions {
    std::function<void(int row)> moved;  // the keys made `row` current (the inspector follows)
    std::function<void(int row)> open;   // Return, →
    std::function<void(int row)> close;  // ←
    std::function<void(int row)> tick;   // Space, x
};

// Gives `list` the keys; owned by the list.
void giveRowKeys(QAbstractItemView& list, RowKeyActions actions);

// Makes `row` the current row of `list` without acting on it (a row shown
// by a click or from elsewhere), so that the keys go on from there; -1
// leaves the current row as it is.
void setCurrentRow(QAbstractItemView& list, int row);

}  // namespace kelvo::app
