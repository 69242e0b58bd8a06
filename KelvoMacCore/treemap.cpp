#include "KelvoMacCore/treemap.h"

#include <algorithm>
#include <limits>

namespace kelvo::treemap {

namespace {

struct Area {
    std::int64_t index;
    double area;
};

// The row being gathered is a run of consecutive areas; it keeps its running
// sum and extremes, so judging one more tile never walks the row again.
struct RowStats {
    double sum = 0;
    double largest = 0;
    double smallest = 0;

    static RowStats of(double area) { return {area, area, area}; }

    RowStats with(double area) const { return {sum + area, std::max(largest, area), std::min(smallest, area)}; }
};

// The row's worst aspect measure laid along `side`: the larger of
// side² × largest ÷ sum² and sum² ÷ (side² × smallest); infinite for a row
// or side without length.
double worst(const RowStats& row, double side) {
    if (row.sum <= 0 || side <= 0) return std::numeric_limits<double>::infinity();
    const double sideSquared = side * side;
    const double sumSquared = row.sum * row.sum;
    return std::max(sideSquared * row.largest / sumSquared, sumSquared / (sideSquared * row.smallest));
}

// Lays the row along free's minimum-x edge (wide or square space) or its
// minimum-y edge (tall space), appends its tiles, and returns the space left.
// Floating-point error can make a row a little thicker than the space left;
// the remainder is then clamped at 0, never negative.
Rect place(std::span<const Area> row, double sum, const Rect& free, std::vector<Tile>& tiles) {
    if (free.width >= free.height) {
        const double thickness = sum / free.height;
        double y = free.y;
        for (const Area& item : row) {
            const double height = item.area / thickness;
            tiles.push_back({item.index, {free.x, y, thickness, height}});
            y += height;
        }
        return {free.x + thickness, free.y, std::max(free.width - thickness, 0.0), free.height};
    }
    const double thickness = sum / free.width;
    double x = free.x;
    for (const Area& item : row) {
        const double width = item.area / thickness;
        tiles.push_back({item.index, {x, free.y, width, thickness}});
        x += width;
    }
    return {free.x, free.y + thickness, free.width, std::max(free.height - thickness, 0.0)};
}

}  // namespace

std::vector<Tile> layout(std::span<const double> values, const Rect& rect) {
    std::vector<Area> taken;
    taken.reserve(values.size());
    double total = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] > 0) {
            taken.push_back({static_cast<std::int64_t>(i), values[i]});
            total += values[i];
        }
    }
    if (taken.empty() || total <= 0 || rect.width <= 0 || rect.height <= 0) return {};

    const double scale = rect.width * rect.height / total;
    for (Area& item : taken) item.area *= scale;

    std::vector<Tile> tiles;
    tiles.reserve(taken.size());
    const std::span<const Area> areas(taken);
    Rect free = rect;
    std::size_t rowStart = 0;  // the row is areas[rowStart, i)
    RowStats row;
    // The row's worst measure along `side`; the free space, and so the side,
    // changes only when a row is placed, so it is computed once per tile.
    double side = 0;
    double rowWorst = 0;
    for (std::size_t i = 0; i < areas.size();) {
        const double area = areas[i].area;
        if (i == rowStart) {
            side = std::min(free.width, free.height);
            row = RowStats::of(area);
            rowWorst = worst(row, side);
            ++i;
            continue;
        }
        const RowStats grown = row.with(area);
        const double grownWorst = worst(grown, side);
        // A tie adds: a tile that leaves the row no worse joins it.
        if (rowWorst >= grownWorst) {
            row = grown;
            rowWorst = grownWorst;
            ++i;
            continue;
        }
        free = place(areas.subspan(rowStart, i - rowStart), row.sum, free, tiles);
        rowStart = i;
    }
    place(areas.subspan(rowStart), row.sum, free, tiles);
    return tiles;
}

}  // namespace kelvo::treemap
