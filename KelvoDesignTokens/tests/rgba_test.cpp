/*
 * Pins the colour arithmetic of RGBA and TokenPair: reading hex, replacing alpha, compositing,
 * mixing, equality and hashing. Channels are doubles, so results are compared exactly where the
 * arithmetic allows it and with a tolerance where rounding may enter.
 */
#include "KelvoDesignTokens/rgba.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "KelvoDesignTokens/token_pair.h"

namespace kelvo {
namespace {

// Of 0x12345678 the leading 0x12 is dropped, which leaves red 0x34, or 52 / 255. Alpha comes only
// from the second argument, never from the hex value.
TEST(RGBA, HexReadsThreeBytesAndIgnoresTheTopByte) {
    const RGBA colour = RGBA::hex(0x12345678, 1);
    EXPECT_EQ(colour.r, 0x34 / 255.0);
    EXPECT_EQ(colour.g, 0x56 / 255.0);
    EXPECT_EQ(colour.b, 0x78 / 255.0);
    EXPECT_EQ(colour.a, 1.0);
    EXPECT_EQ(colour, RGBA::hex(0x345678, 1));
    EXPECT_EQ(RGBA::hex(0xFFFFFF, 0.25).a, 0.25);
}

// Alpha 0.5 followed by opacity(0.2) gives 0.2; multiplying would give 0.1.
TEST(RGBA, OpacityReplacesAlphaInsteadOfMultiplying) {
    const RGBA colour = RGBA::hex(0xFFFFFF, 0.5).opacity(0.2);
    EXPECT_EQ(colour.a, 0.2);
    EXPECT_EQ(colour.r, 1.0);
}

TEST(RGBA, OverIsOpaqueAndIgnoresTheBackgroundsAlpha) {
    const RGBA background{0.2, 0.4, 0.6, 0.0};
    EXPECT_EQ(RGBA(0.9, 0.9, 0.9, 0).over(background), RGBA(0.2, 0.4, 0.6, 1));
    EXPECT_EQ(RGBA(0.9, 0.8, 0.7, 1).over(background), RGBA(0.9, 0.8, 0.7, 1));

    // White at alpha 0.5 over black gives 1 * 0.5 + 0 * 0.5 = 0.5 per channel. The background's
    // alpha of 0.3 plays no part.
    const RGBA half = RGBA{1, 1, 1, 0.5}.over(RGBA{0, 0, 0, 0.3});
    EXPECT_DOUBLE_EQ(half.r, 0.5);
    EXPECT_EQ(half.a, 1.0);
}

TEST(RGBA, MixMovesEveryChannelAlphaIncludedAndExtrapolates) {
    const RGBA black{0, 0, 0, 1};
    const RGBA clearWhite{1, 1, 1, 0};
    EXPECT_EQ(black.mix(clearWhite, 0.5), RGBA(0.5, 0.5, 0.5, 0.5));
    EXPECT_EQ(black.mix(clearWhite, 0), black);
    EXPECT_EQ(black.mix(clearWhite, 1), clearWhite);
    // The amount is not clamped: at 2 each colour channel goes 0 + (1 - 0) * 2 = 2, and alpha goes
    // 1 + (0 - 1) * 2 = -1.
    EXPECT_EQ(black.mix(clearWhite, 2), RGBA(2, 2, 2, -1));
}

TEST(RGBA, EqualityAndHashFollowFloatingPointComparison) {
    const RGBA zero{0, 0, 0, 1};
    const RGBA negativeZero{-0.0, 0, 0, 1};
    EXPECT_EQ(zero, negativeZero);
    // Equal values must hash alike, yet 0.0 and -0.0 differ in their bits, so hashing the raw
    // bytes would break this.
    EXPECT_EQ(std::hash<RGBA>{}(zero), std::hash<RGBA>{}(negativeZero));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const RGBA notANumber{nan, 0, 0, 1};
    EXPECT_FALSE(notANumber == notANumber);

    // Channel order matters to both equality and hash.
    EXPECT_NE(RGBA(0.1, 0.2, 0.3, 1), RGBA(0.3, 0.2, 0.1, 1));
    // A hash that merely added the channels would give both colours the same result.
    EXPECT_NE(std::hash<RGBA>{}(RGBA(0.1, 0.2, 0.3, 1)), std::hash<RGBA>{}(RGBA(0.3, 0.2, 0.1, 1)));
}

TEST(TokenPair, InkIsTranslucentBlackInLightModeAndWhiteInDark) {
    const TokenPair pair = TokenPair::ink(0.07, 0.09);
    EXPECT_EQ(pair.light, RGBA(0, 0, 0, 0.07));
    EXPECT_EQ(pair.dark, RGBA(1, 1, 1, 0.09));
}

TEST(TokenPair, HexMakesTwoOpaqueColoursOnWholeBytes) {
    const TokenPair pair = TokenPair::hex(0x2E69FC, 0x0A0B0C);
    for (const RGBA& colour : {pair.light, pair.dark}) {
        EXPECT_EQ(colour.a, 1.0);
        for (const double channel : {colour.r, colour.g, colour.b}) {
            const double bytes = channel * 255.0;
            // Dividing by 255 and multiplying back can leave a tiny rounding error, hence the
            // tolerance.
            EXPECT_NEAR(bytes, std::round(bytes), 1e-9);
        }
    }
    EXPECT_EQ(pair.dark, RGBA::hex(0x0A0B0C, 1));
}

TEST(TokenPair, BothUsesOneColourAndEqualityIsMemberwise) {
    const RGBA blue = RGBA::hex(0x2E69FC, 1);
    // The extra parentheses keep the comma inside the braces from being read as a macro argument
    // separator.
    EXPECT_EQ(TokenPair::both(blue), (TokenPair{blue, blue}));
    const TokenPair swapped{RGBA::hex(0x000000, 1), blue};
    const TokenPair original{blue, RGBA::hex(0x000000, 1)};
    EXPECT_NE(swapped, original);
    EXPECT_NE(std::hash<TokenPair>{}(swapped), std::hash<TokenPair>{}(original));
    EXPECT_EQ(std::hash<TokenPair>{}(original), std::hash<TokenPair>{}(TokenPair{original}));
}

}  // namespace
}  // namespace kelvo
