/*
 * Checks the fixed light and dark colour pairs directly, without building theme tokens. The early
 * tests pin exact values, alphas and the darkness of the stage, and the data scale test checks an
 * ordering instead of values. The last two belong together: one fixes which text and background
 * pairs the contrast table lists, the other measures every pair in it.
 */
#include "KelvoDesignTokens/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "KelvoDesignTokens/wcag.h"

namespace kelvo {
namespace {

// Only accent has its value pinned. Hover and pressed may change, as long as each stays the same
// in both modes.
TEST(Palette, AccentFamilyIsOneColourInBothModes) {
    for (const TokenPair& pair : {palette::accent, palette::accentHover, palette::accentPressed}) {
        EXPECT_EQ(pair.light, pair.dark);
    }
    EXPECT_EQ(palette::accent.light, RGBA::hex(0x2E69FC, 1));
}

// Alphas are compared exactly, so they must be the decimal literals themselves. An alpha rounded
// to a byte fails: 18 / 255 is about 0.0706, not 0.07.
TEST(Palette, TranslucentNeutralsUseExactDecimalAlphas) {
    // The two numbers are alphas: light applies to black ink, dark to white ink.
    struct Ink {
        TokenPair pair;
        double light;
        double dark;
    };
    const std::array<Ink, 6> inks{{{palette::separator, 0.07, 0.07},
                                   {palette::border, 0.1, 0.1},
                                   {palette::borderStrong, 0.16, 0.16},
                                   {palette::fillHover, 0.04, 0.05},
                                   {palette::fillPressed, 0.07, 0.08},
                                   {palette::neutralSoft, 0.05, 0.07}}};
    for (const Ink& ink : inks) {
        EXPECT_EQ(ink.pair.light, RGBA(0, 0, 0, ink.light));
        EXPECT_EQ(ink.pair.dark, RGBA(1, 1, 1, ink.dark));
    }
    EXPECT_EQ(palette::accentSubtle.dark, RGBA::hex(0x2E69FC, 0.22));
    EXPECT_EQ(palette::focusRing.dark, RGBA::hex(0x5B8BFF, 0.7));
}

TEST(Palette, StageIsDarkInBothModes) {
    EXPECT_LT(wcag::luminance(palette::stage.light), 0.01);
    EXPECT_LT(wcag::luminance(palette::stage.dark), 0.01);
}

// Step 1 stands out most from the canvas and step 4 least, in each mode. The canvas of the same
// mode is used, so a scale has to get lighter in one mode and darker in the other if the canvas
// flips.
TEST(Palette, DataScalesLoseContrastAgainstTheCanvasStepByStep) {
    for (const ThemeMode mode : kAllThemeModes) {
        const auto contrastOnCanvas = [mode](const TokenPair& pair) {
            return wcag::contrast(pair.in(mode), palette::canvas.in(mode));
        };
        for (const auto& scale :
             {std::array{palette::dataBad1, palette::dataBad2, palette::dataBad3, palette::dataBad4},
              std::array{palette::dataGood1, palette::dataGood2, palette::dataGood3,
                         palette::dataGood4}}) {
            // Starts at 1 because each step is compared with the one before it. The message prints
            // step + 1, the one-based number of the fainter colour, so a failure at index 1 reads
            // "step 2".
            for (std::size_t step = 1; step < scale.size(); ++step) {
                EXPECT_GT(contrastOnCanvas(scale[step - 1]), contrastOnCanvas(scale[step]))
                    << rawValue(mode) << " step " << step + 1;
            }
        }
    }
}

TEST(Palette, TextContrastPairsListTheirOwnPairs) {
    // Built from the palette constants and not from the table, so an entry whose name and colours
    // disagree is caught.
    const std::map<std::string, TokenPair> byName{
        {"textPrimary", palette::textPrimary}, {"textSecondary", palette::textSecondary},
        {"textTertiary", palette::textTertiary}, {"accentText", palette::accentText},
        {"successText", palette::successText}, {"warningText", palette::warningText},
        {"dangerText", palette::dangerText},   {"aiText", palette::aiText},
        {"canvas", palette::canvas},           {"surface", palette::surface},
        {"inset", palette::inset},             {"overlay", palette::overlay}};

    ASSERT_EQ(palette::textContrastPairs.size(), 8u);
    const std::array<const char*, 8> order{"textPrimary", "textSecondary", "textTertiary",
                                           "accentText",  "successText",   "warningText",
                                           "dangerText",  "aiText"};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const palette::TextContrastPair& entry = palette::textContrastPairs[i];
        EXPECT_EQ(entry.name, order[i]);
        EXPECT_EQ(entry.text, byName.at(std::string(entry.name)));
        // The first two entries, primary and secondary text, are also held to overlay; the other
        // six stop at inset. Being fatal, this check also keeps b within the four names below.
        ASSERT_EQ(entry.backgrounds.size(), i < 2 ? 4u : 3u) << entry.name;
        const std::array<const char*, 4> backgrounds{"canvas", "surface", "inset", "overlay"};
        for (std::size_t b = 0; b < entry.backgrounds.size(); ++b) {
            EXPECT_EQ(entry.backgrounds[b].name, backgrounds[b]);
            EXPECT_EQ(entry.backgrounds[b].pair, byName.at(backgrounds[b]));
        }
    }
}

TEST(Palette, EveryTextContrastPairReadsAtFourAndAHalfInBothModes) {
    // 21 is the highest ratio WCAG contrast can give, black on white: 1.05 / 0.05. Any measured
    // pair can therefore replace it.
    double closest = 21;
    for (const palette::TextContrastPair& entry : palette::textContrastPairs) {
        for (const palette::NamedTokenPair& background : entry.backgrounds) {
            const double light = wcag::contrast(entry.text.light, background.pair.light);
            const double dark = wcag::contrast(entry.text.dark, background.pair.dark);
            EXPECT_GE(light, 4.5) << entry.name << " on " << background.name << " (light)";
            EXPECT_GE(dark, 4.5) << entry.name << " on " << background.name << " (dark)";
            closest = std::min({closest, light, dark});
        }
    }
    // textTertiary on inset in light mode.
    EXPECT_NEAR(closest, 4.57, 0.005);
    // Exact equality is sound here because the loop made the same call with the same colours. It
    // ties the minimum to this pair, so another pair becoming the tightest fails even if the ratio
    // stays near 4.57.
    EXPECT_EQ(closest, wcag::contrast(palette::textTertiary.light, palette::inset.light));
}

}  // namespace
}  // namespace kelvo
