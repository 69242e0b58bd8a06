/*
 * Checks a treemap layout that turns a list of sizes and a rectangle into one tile per positive
 * size, in input order and with area in proportion. Layouts worked out by hand fix the exact
 * placement, and unusable input must give no tiles. A random test then checks properties that hold
 * for any layout: containment, area, full cover and no overlap.
 */
#include "KelvoMacCore/treemap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "KelvoMacCore/tests/printers.h"

namespace kelvo {
namespace {

using treemap::Tile;

// A std::span parameter takes no braced list of numbers, so the tests go through a vector. The
// tiles hold indexes and rectangles, not views into it.
std::vector<Tile> layout(const std::vector<double>& values, Rect rect) { return treemap::layout(values, rect); }

// EXPECT_DOUBLE_EQ allows a few units in the last place, needed because sides such as 12 / 7 come
// out of several rounded divisions.
void expectNear(const Tile& actual, const Tile& expected) {
    EXPECT_EQ(actual.index, expected.index);
    EXPECT_DOUBLE_EQ(actual.rect.x, expected.rect.x) << "tile " << expected.index;
    EXPECT_DOUBLE_EQ(actual.rect.y, expected.rect.y) << "tile " << expected.index;
    EXPECT_DOUBLE_EQ(actual.rect.width, expected.rect.width) << "tile " << expected.index;
    EXPECT_DOUBLE_EQ(actual.rect.height, expected.rect.height) << "tile " << expected.index;
}

TEST(TreemapTest, WorkedExampleInASixByFourRectangle) {
    // The sizes sum to 24, the area of the rectangle, so the scale is 1. Along the side of 4, the
    // first 6 alone measures 2.67, both sixes 1.5, and the 4 would raise that to 4, so the row
    // closes as a column 12 / 4 = 3 wide.
    const auto tiles = layout({6, 6, 4, 3, 2, 2, 1}, {0, 0, 6, 4});
    // The space left is 3 by 4, taller than wide, so 4 and 3 lie along its top, 7 / 3 thick. Below
    // them 2, 2 and 1 each end up in a row of their own, 5 / 3 high.
    const std::vector<Tile> expected = {
        {0, {0, 0, 3, 2}},
        {1, {0, 2, 3, 2}},
        {2, {3, 0, 12.0 / 7.0, 7.0 / 3.0}},
        {3, {3 + 12.0 / 7.0, 0, 9.0 / 7.0, 7.0 / 3.0}},
        {4, {3, 7.0 / 3.0, 1.2, 5.0 / 3.0}},
        {5, {4.2, 7.0 / 3.0, 1.2, 5.0 / 3.0}},
        {6, {5.4, 7.0 / 3.0, 0.6, 5.0 / 3.0}},
    };
    ASSERT_EQ(tiles.size(), expected.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) expectNear(tiles[i], expected[i]);
    // The column of the two largest values comes out exact.
    EXPECT_EQ(tiles[0], (Tile{0, {0, 0, 3, 2}}));
    EXPECT_EQ(tiles[1], (Tile{1, {0, 2, 3, 2}}));
}

TEST(TreemapTest, ExactLayouts) {
    struct Case {
        const char* name;
        std::vector<double> values;
        Rect rect;
        std::vector<Tile> tiles;
    };
    // Skipped values keep their place in the numbering: 3, 0, -2, 1 gives tiles 0 and 3. In the
    // tie case both areas are 5000 and the side is 100; one tile measures 2 and the two together
    // also 2, so the second joins the first.
    const Case cases[] = {
        {"non-positive values take no area", {3, 0, -2, 1}, {0, 0, 40, 10},
         {{0, {0, 0, 30, 10}}, {3, {30, 0, 10, 10}}}},
        {"one value fills the rectangle at its origin", {5}, {10, 20, 30, 40}, {{0, {10, 20, 30, 40}}}},
        {"a tie adds to the row", {1, 1}, {0, 0, 100, 100}, {{0, {0, 0, 100, 50}}, {1, {0, 50, 100, 50}}}},
        {"strips from the top of a tall rectangle", {1, 2, 3}, {0, 0, 10, 30},
         {{0, {0, 0, 10, 5}}, {1, {0, 5, 10, 10}}, {2, {0, 15, 10, 15}}}},
        {"not-a-number takes no area", {std::nan(""), 2}, {0, 0, 4, 4}, {{1, {0, 0, 4, 4}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(layout(c.values, c.rect), c.tiles) << c.name;
}

TEST(TreemapTest, UnusableInputGivesNoTiles) {
    EXPECT_TRUE(layout({}, {0, 0, 10, 10}).empty());
    EXPECT_TRUE(layout({0, 0, 0}, {0, 0, 10, 10}).empty());
    EXPECT_TRUE(layout({-1, -5}, {0, 0, 10, 10}).empty());
    // NaN > 0 is false, so the value is dropped before summing; in the total it would turn every
    // area into NaN.
    EXPECT_TRUE(layout({std::nan("")}, {0, 0, 10, 10}).empty());
    EXPECT_TRUE(layout({1, 2}, {0, 0, 0, 10}).empty());
    EXPECT_TRUE(layout({1, 2}, {0, 0, 10, 0}).empty());
    EXPECT_TRUE(layout({1, 2}, {0, 0, -10, 10}).empty());
}

TEST(TreemapTest, InputOrderDecidesLayoutOrder) {
    // The layout does not sort. A caller that wants the largest tiles first must pass the values
    // in that order.
    const auto tiles = layout({1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 80, 45});
    ASSERT_EQ(tiles.size(), 8u);
    for (std::size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(tiles[i].index, static_cast<std::int64_t>(i));
    // The smallest value is laid out first, at the origin.
    EXPECT_EQ(tiles[0].rect.x, 0);
    EXPECT_EQ(tiles[0].rect.y, 0);
}

// Two rectangles apart in both directions give a negative w and a negative h, whose product would
// pass for an overlap; hence both must be positive. Tiles that only share an edge give 0.
double overlapArea(const Rect& a, const Rect& b) {
    const double w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return w > 0 && h > 0 ? w * h : 0;
}

// Random sizes (some zero or negative, spanning six orders of magnitude) in
// random rectangles: every tile lies inside, areas are proportional to the
// values, the tiles do not overlap and together cover the rectangle.
TEST(TreemapTest, InvariantsHoldOnRandomInput) {
    // The fixed seed repeats the same rounds on each run with the same standard library, so the
    // round number in a failure message can be found again.
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> exponent(0, 6);
    std::uniform_real_distribution<double> side(1, 2000);
    std::uniform_real_distribution<double> origin(-500, 500);
    std::uniform_int_distribution<int> count(1, 120);
    std::uniform_int_distribution<int> oneIn(0, 9);

    for (int round = 0; round < 200; ++round) {
        std::vector<double> values(static_cast<std::size_t>(count(random)));
        for (double& v : values) {
            const int pick = oneIn(random);
            // About one value in ten is 0 and one in ten negative; the others lie between 1 and a
            // million.
            v = pick == 0 ? 0.0 : pick == 1 ? -std::pow(10, exponent(random)) : std::pow(10, exponent(random));
        }
        const Rect rect{origin(random), origin(random), side(random), side(random)};
        const auto tiles = treemap::layout(values, rect);

        double total = 0;
        std::vector<std::int64_t> positive;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i] > 0) {
                total += values[i];
                positive.push_back(static_cast<std::int64_t>(i));
            }
        }
        ASSERT_EQ(tiles.size(), positive.size()) << "round " << round;

        const double scale = rect.area() / total;
        // Tolerances grow with the rectangle, since rounding error does too: a longest side of
        // 2000 allows 2e-6 for an edge. Areas get their own bound, relative to the whole area.
        const double eps = 1e-9 * std::max(rect.width, rect.height);
        double covered = 0;
        for (std::size_t t = 0; t < tiles.size(); ++t) {
            const Tile& tile = tiles[t];
            ASSERT_EQ(tile.index, positive[t]) << "round " << round;
            EXPECT_GE(tile.rect.minX(), rect.minX() - eps) << "round " << round;
            EXPECT_GE(tile.rect.minY(), rect.minY() - eps) << "round " << round;
            EXPECT_LE(tile.rect.maxX(), rect.maxX() + eps) << "round " << round;
            EXPECT_LE(tile.rect.maxY(), rect.maxY() + eps) << "round " << round;
            const double expectedArea = values[static_cast<std::size_t>(tile.index)] * scale;
            EXPECT_NEAR(tile.rect.area(), expectedArea, 1e-9 * rect.area()) << "round " << round;
            covered += tile.rect.area();
        }
        EXPECT_NEAR(covered, rect.area(), 1e-9 * rect.area()) << "round " << round;

        // Right areas and a full total would still allow an overlap matched by a gap elsewhere, so
        // each pair is compared once, at most 7140 pairs for 120 tiles.
        for (std::size_t a = 0; a < tiles.size(); ++a) {
            for (std::size_t b = a + 1; b < tiles.size(); ++b) {
                EXPECT_LE(overlapArea(tiles[a].rect, tiles[b].rect), 1e-9 * rect.area())
                    << "round " << round << ": tiles " << tiles[a].index << " and " << tiles[b].index;
            }
        }
    }
}

}  // namespace
}  // namespace kelvo
