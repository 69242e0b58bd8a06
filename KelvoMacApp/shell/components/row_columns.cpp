/*
 * Two passes: columns are dropped by rank until the leading text has its minimum, then the kept
 * ones are boxed from the right edge inwards. A dropped column keeps its slot as an empty
 * rectangle, so indexes still match the input.
 */
#include "KelvoMacApp/shell/components/row_columns.h"

#include <algorithm>

namespace kelvo::app {

RowColumns layoutRowColumns(const QRectF& row, double leadingLeft, double leadingMinimum,
                            const std::vector<RowColumn>& columns, double gap) {
    std::vector<bool> kept(columns.size(), true);
    auto trailingWidth = [&] {
        double width = 0;
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (kept[i]) width += columns[i].width + gap;
        return width;
    };
    // With right 300, leadingLeft 40, minimum 150, gap 10 and columns of 60 (rank 0) and 80 (rank
    // 1), 100 is left at first; dropping the second leaves 190 and ends the loop.
    while (row.right() - trailingWidth() - leadingLeft < leadingMinimum) {
        std::size_t drop = columns.size();
        // The comparison is strict, so of equal ranks the leftmost goes first.
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (kept[i] && columns[i].dropRank > 0 && (drop == columns.size() || columns[i].dropRank > columns[drop].dropRank))
                drop = i;
        if (drop == columns.size()) break;
        kept[drop] = false;
    }
    RowColumns layout{std::vector<QRectF>(columns.size()), row.right()};
    double right = row.right();
    for (std::size_t i = columns.size(); i-- > 0;) {
        if (!kept[i]) continue;
        layout.boxes[i] = QRectF(right - columns[i].width, row.top(), columns[i].width, row.height());
        right = layout.boxes[i].left() - gap;
    }
    // Never left of the text's start, so its width can't turn negative.
    layout.leadingRight = std::max(leadingLeft, right);
    return layout;
}

}  // namespace kelvo::app
