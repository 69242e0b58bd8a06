#pragma once
// The trailing columns of a painted row (size, date, tag, bar...), laid out
// from the row's right edge so that they never run over the leading text.
// Each column has a drop rank: when the leading text would get less than its
// minimum, the column of the highest rank drops first; rank 0 never drops
// (a row always shows its size). The leading text then takes what is left,
// and elides (in the middle) only after every droppable column has gone.

#include <QRectF>

#include <vector>

namespace kelvo::app {

struct RowColumn {
    double width;
    int dropRank;  // 0: never dropped; higher drops first
};

struct RowColumns {
    std::vector<QRectF> boxes;  // per column, in the order given; empty when dropped
    double leadingRight;        // where the leading text must end
    bool shown(std::size_t column) const { return !boxes[column].isEmpty(); }
};

// `columns` left to right; `leadingLeft` where the leading text starts;
// `leadingMinimum` the width it keeps before it elides.
RowColumns layoutRowColumns(const QRectF& row, double leadingLeft, double leadingMinimum,
                            const std::vector<RowColumn>& columns, double gap);

}  // namespace kelvo::app
