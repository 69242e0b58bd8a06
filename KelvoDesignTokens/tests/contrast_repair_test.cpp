#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "KelvoDesignTokens/color_themes.h"
#include "KelvoDesignTokens/theme_tokens.h"
#include "KelvoDesignTokens/wcag.h"

namespace kelvo {
namespace {

RGBA grey(double level, double alpha = 1) { return {level, level, level, alpha}; }

bool passesAll(RGBA colour, const std::vector<RGBA>& backgrounds, double minimum) {
    for (const RGBA& background : backgrounds) {
        if (wcag::contrast(colour, background) < minimum) return false;
    }
    return true;
}

// The colour after `moves` steps of 15% toward `target`.
RGBA moved(RGBA colour, RGBA target, int moves) {
    for (int i = 0; i < moves; ++i) colour = colour.mix(target, 0.15);
    return colour;
}

TEST(ContrastRepair, LeavesALegibleColourOrAnEmptyListAlone) {
    const RGBA colour{0.123456789, 0.2, 0.3, 0.9};
    EXPECT_EQ(color_themes::readable(colour, {}, kWhite, 4.5), colour);
    const std::vector<RGBA> whiteOnly{kWhite};
    EXPECT_EQ(color_themes::readable(kBlack, whiteOnly, kWhite, 4.5), kBlack);
}

TEST(ContrastRepair, StopsAfterTwentyFourMovesEvenWhenStillFailing) {
    // Grey text toward a grey target on grey backgrounds can never pass. Both
    // backgrounds fail every time, yet each iteration makes one move only.
    const RGBA start = grey(0.5);
    const RGBA target = grey(0.6);
    const std::vector<RGBA> backgrounds{grey(0.5), grey(0.55)};

    const RGBA result = color_themes::readable(start, backgrounds, target, 4.5);
    EXPECT_EQ(result, moved(start, target, 24));
    EXPECT_NE(result, moved(start, target, 23));
    EXPECT_NE(result, moved(start, target, 25));
    EXPECT_NEAR(result.r, 0.6 + (0.5 - 0.6) * std::pow(0.85, 24), 1e-12);
    EXPECT_FALSE(passesAll(result, backgrounds, 4.5));
}

TEST(ContrastRepair, EachIterationStartsAgainAtTheFirstBackground) {
    // Light grey text pulled toward black: it reads on black at first, but
    // only reads on the mid grey once it is too dark to read on black. Having
    // fixed the second background, the repair tests the first again, finds it
    // failing and keeps moving until the 24 moves are spent.
    const RGBA start = grey(0.9);
    const std::vector<RGBA> backgrounds{kBlack, grey(0.75)};
    ASSERT_TRUE(passesAll(start, {kBlack}, 4.5));

    int fixesSecond = 0;
    while (!passesAll(moved(start, kBlack, fixesSecond), {grey(0.75)}, 4.5)) ++fixesSecond;
    ASSERT_LT(fixesSecond, 24);
    ASSERT_FALSE(passesAll(moved(start, kBlack, fixesSecond), {kBlack}, 4.5));

    EXPECT_EQ(color_themes::readable(start, backgrounds, kBlack, 4.5), moved(start, kBlack, 24));
}

TEST(ContrastRepair, ReturnsTheFirstColourThatPassesEveryBackground) {
    // Dark grey text darkened toward black: the first background fails only
    // at the start, the second needs more moves. Testing restarts at the first
    // background after each single move, so the result is the first colour on
    // the path that passes both, whichever background fails first.
    const RGBA start = grey(0.35);
    const std::vector<RGBA> easyThenHard{grey(0.75), grey(0.62)};
    const std::vector<RGBA> hardThenEasy{grey(0.62), grey(0.75)};
    ASSERT_FALSE(passesAll(start, {grey(0.75)}, 4.5));
    ASSERT_TRUE(passesAll(moved(start, kBlack, 1), {grey(0.75)}, 4.5));

    int needed = 0;
    while (!passesAll(moved(start, kBlack, needed), easyThenHard, 4.5)) ++needed;
    ASSERT_GT(needed, 1);

    const RGBA expected = moved(start, kBlack, needed);
    EXPECT_EQ(color_themes::readable(start, easyThenHard, kBlack, 4.5), expected);
    EXPECT_EQ(color_themes::readable(start, hardThenEasy, kBlack, 4.5), expected);
}

TEST(ContrastRepair, ARatioThatIsNotANumberDoesNotFail) {
    // A colour with a NaN channel has a NaN ratio on every background; it is
    // not moved (a move would change its other channels).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<RGBA> backgrounds{grey(0.5)};
    const RGBA result = color_themes::readable(RGBA{nan, 0.5, 0.5, 1}, backgrounds, kBlack, 4.5);
    EXPECT_TRUE(std::isnan(result.r));
    EXPECT_EQ(result.g, 0.5);
    EXPECT_EQ(result.a, 1.0);
}

TEST(ContrastRepair, TranslucentColourGainsAlphaTowardAnOpaqueTarget) {
    const std::vector<RGBA> backgrounds{kWhite};
    const RGBA result = color_themes::readable(grey(0, 0.5), backgrounds, kBlack, 4.5);
    EXPECT_GT(result.a, 0.5);
    EXPECT_GE(wcag::contrast(result, kWhite), 4.5);
}

TEST(CostTile, LowerStepsUseWeightEightyFivePercentWhateverTheAlpha) {
    const RGBA canvas = grey(1);
    const RGBA colour{0, 0.2, 0.4, 0.3};
    for (const int step : {-1, 0, 1, 2}) {
        const RGBA tile = ThemeTokens::costTile(colour, step, canvas);
        EXPECT_DOUBLE_EQ(tile.r, 0.15) << step;
        EXPECT_DOUBLE_EQ(tile.g, 0.2 * 0.85 + 0.15) << step;
        EXPECT_DOUBLE_EQ(tile.b, 0.4 * 0.85 + 0.15) << step;
        EXPECT_EQ(tile.a, 1.0) << step;
    }
}

TEST(CostTile, HigherStepsUseTheColoursOwnAlpha) {
    const RGBA canvas{0.1, 0.1, 0.1, 0.5};
    const RGBA opaque{0.7, 0.5, 0.3, 1};
    EXPECT_EQ(ThemeTokens::costTile(opaque, 3, canvas), opaque);
    EXPECT_EQ(ThemeTokens::costTile(opaque, 4, canvas), opaque);
    EXPECT_EQ(ThemeTokens::costTile(opaque, 9, canvas), opaque);

    const RGBA tile = ThemeTokens::costTile(RGBA{1, 1, 1, 0.4}, 3, canvas);
    EXPECT_DOUBLE_EQ(tile.r, 0.4 + 0.1 * 0.6);
    EXPECT_EQ(tile.a, 1.0);
}

}  // namespace
}  // namespace kelvo
