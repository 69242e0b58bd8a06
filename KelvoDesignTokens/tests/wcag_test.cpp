/*
 * Pins the luminance and contrast arithmetic that the token derivation relies on for its repairs.
 * Exact comparison is used where the result must not drift, such as 21 and 1, and a tolerance
 * where the expected figure is itself rounded. Alpha is covered separately because the two
 * arguments of contrast treat it differently.
 */
#include "KelvoDesignTokens/wcag.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvo {
namespace {

TEST(WCAG, LuminanceOfWhiteAndBlackIsExact) {
    EXPECT_EQ(wcag::luminance(kWhite), 1.0);
    EXPECT_EQ(wcag::luminance(kBlack), 0.0);
    // Alpha is not read.
    EXPECT_EQ(wcag::luminance(RGBA{1, 1, 1, 0}), 1.0);
}

TEST(WCAG, LinearBranchEndsAtTheOldThreshold) {
    const double ten = 10 / 255.0;     // about 0.0392, at or below 0.03928
    const double eleven = 11 / 255.0;  // above it
    // The three channel weights add up to 1, so a grey's luminance is simply its linearised
    // channel.
    EXPECT_DOUBLE_EQ(wcag::luminance(RGBA{ten, ten, ten, 1}), ten / 12.92);
    EXPECT_DOUBLE_EQ(wcag::luminance(RGBA{eleven, eleven, eleven, 1}),
                     std::pow((eleven + 0.055) / 1.055, 2.4));
    // The threshold itself belongs to the linear branch. With red alone, just the weight 0.2126
    // remains.
    EXPECT_DOUBLE_EQ(wcag::luminance(RGBA{0.03928, 0, 0, 1}), 0.2126 * 0.03928 / 12.92);
    // Between 0.03928 and the newer 0.04045: already the power branch.
    EXPECT_DOUBLE_EQ(wcag::luminance(RGBA{0.04, 0, 0, 1}),
                     0.2126 * std::pow((0.04 + 0.055) / 1.055, 2.4));
}

TEST(WCAG, ContrastExtremesAndIdentity) {
    // (1 + 0.05) / (0 + 0.05) is 21, the largest possible ratio.
    EXPECT_EQ(wcag::contrast(kWhite, kBlack), 21.0);
    EXPECT_EQ(wcag::contrast(kBlack, kWhite), 21.0);
    for (const std::uint32_t hex : {0x000000u, 0x777777u, 0x2E69FCu, 0xFFFFFFu}) {
        EXPECT_EQ(wcag::contrast(RGBA::hex(hex, 1), RGBA::hex(hex, 1)), 1.0) << std::hex << hex;
    }
}

TEST(WCAG, WorkedFigures) {
    // This grey just misses the 4.5 minimum, while the blue below just passes it.
    EXPECT_NEAR(wcag::contrast(RGBA::hex(0x777777, 1), kWhite), 4.48, 0.005);
    EXPECT_NEAR(wcag::contrast(RGBA::hex(0x2E69FC, 1), kWhite), 4.62, 0.005);
    // Opaque colours give the same ratio either way round.
    EXPECT_EQ(wcag::contrast(kWhite, RGBA::hex(0x2E69FC, 1)),
              wcag::contrast(RGBA::hex(0x2E69FC, 1), kWhite));
}

TEST(WCAG, TranslucentForegroundIsCompositedFirst) {
    // Half black over white becomes a grey of 0.5, with luminance about 0.214, so the ratio is
    // 1.05 / 0.264.
    const double halfBlackOnWhite = wcag::contrast(RGBA{0, 0, 0, 0.5}, kWhite);
    EXPECT_NEAR(halfBlackOnWhite, 3.98, 0.005);
    EXPECT_DOUBLE_EQ(halfBlackOnWhite, wcag::contrast(RGBA{0.5, 0.5, 0.5, 1}, kWhite));
}

TEST(WCAG, BackgroundAlphaIsNeverRead) {
    // A fully transparent black background still counts as solid black.
    EXPECT_EQ(wcag::contrast(kWhite, RGBA{0, 0, 0, 0}), 21.0);
}

}  // namespace
}  // namespace kelvo
