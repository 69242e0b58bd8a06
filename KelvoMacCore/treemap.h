#pragma once
// Squarified treemap layout: tiles that fill a rectangle, each tile's area
// proportional to its value. Tiles are gathered into rows along the shorter
// side of the space still free, and a row grows as long as that does not make
// its most elongated tile worse. Values are taken in the order given (they are
// not sorted), and each tile carries its value's position in the input.
// Pure geometry; runs in time linear in the number of values.

#include <cstdint>
#include <span>
#include <vector>

#include "KelvoMacCore/rect.h"

namespace kelvo::treemap {

struct Tile {
    std::int64_t index = 0;  // position of the tile's value in the input list
    Rect rect;               // in the coordinates of the rectangle given to layout

    bool operator==(const Tile&) const = default;
};

// One tile per value greater than 0, in input order; zero, negative and
// not-a-number values get no tile and take no area. The tiles' areas add up to
// the rectangle's area. No positive value, or a rectangle of width or height
// 0 or less, gives no tiles.
std::vector<Tile> layout(std::span<const double> values, const Rect& rect);

}  // namespace kelvo::treemap
