#include "KelvoDesignTokens/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "KelvoDesignTokens/wcag.h"

namespace kelvo {
namespace {

TEST(Palette, AccentFamilyIsOneColourInBothModes) {
    for (const TokenPair& pair : {Palette::accent, Palette::accentHover, Palette::accentPressed}) {
        EXPECT_EQ(pair.light, pair.dark);
    }
    EXPECT_EQ(Palette::accent.light, RGBA::hex(0x2E69FC, 1));
}

TEST(Palette, TranslucentNeutralsUseExactDecimalAlphas) {
    struct Ink {
        TokenPair pair;
        double light;
        double dark;
    };
    const std::array<Ink, 6> inks{{{Palette::separator, 0.07, 0.07},
                                   {Palette::border, 0.1, 0.1},
                                   {Palette::borderStrong, 0.16, 0.16},
                                   {Palette::fillHover, 0.04, 0.05},
                                   {Palette::fillPressed, 0.07, 0.08},
                                   {Palette::neutralSoft, 0.05, 0.07}}};
    for (const Ink& ink : inks) {
        EXPECT_EQ(ink.pair.light, RGBA(0, 0, 0, ink.light));
        EXPECT_EQ(ink.pair.dark, RGBA(1, 1, 1, ink.dark));
    }
    EXPECT_EQ(Palette::accentSubtle.dark, RGBA::hex(0x2E69FC, 0.22));
    EXPECT_EQ(Palette::focusRing.dark, RGBA::hex(0x5B8BFF, 0.7));
}

TEST(Palette, StageIsDarkInBothModes) {
    EXPECT_LT(WCAG::luminance(Palette::stage.light), 0.01);
    EXPECT_LT(WCAG::luminance(Palette::stage.dark), 0.01);
}

TEST(Palette, DataScalesLoseContrastAgainstTheCanvasStepByStep) {
    for (const ThemeMode mode : allThemeModes) {
        const auto contrastOnCanvas = [mode](const TokenPair& pair) {
            return WCAG::contrast(pair.in(mode), Palette::canvas.in(mode));
        };
        for (const auto& scale :
             {std::array{Palette::dataBad1, Palette::dataBad2, Palette::dataBad3, Palette::dataBad4},
              std::array{Palette::dataGood1, Palette::dataGood2, Palette::dataGood3,
                         Palette::dataGood4}}) {
            for (std::size_t step = 1; step < scale.size(); ++step) {
                EXPECT_GT(contrastOnCanvas(scale[step - 1]), contrastOnCanvas(scale[step]))
                    << rawValue(mode) << " step " << step + 1;
            }
        }
    }
}

TEST(Palette, TextContrastPairsListTheirOwnPairs) {
    const std::map<std::string, TokenPair> byName{
        {"textPrimary", Palette::textPrimary}, {"textSecondary", Palette::textSecondary},
        {"textTertiary", Palette::textTertiary}, {"accentText", Palette::accentText},
        {"successText", Palette::successText}, {"warningText", Palette::warningText},
        {"dangerText", Palette::dangerText},   {"aiText", Palette::aiText},
        {"canvas", Palette::canvas},           {"surface", Palette::surface},
        {"inset", Palette::inset},             {"overlay", Palette::overlay}};

    ASSERT_EQ(Palette::textContrastPairs.size(), 8u);
    const std::array<const char*, 8> order{"textPrimary", "textSecondary", "textTertiary",
                                           "accentText",  "successText",   "warningText",
                                           "dangerText",  "aiText"};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Palette::TextContrastPair& entry = Palette::textContrastPairs[i];
        EXPECT_EQ(entry.name, order[i]);
        EXPECT_EQ(entry.text, byName.at(std::string(entry.name)));
        ASSERT_EQ(entry.backgrounds.size(), i < 2 ? 4u : 3u) << entry.name;
        const std::array<const char*, 4> backgrounds{"canvas", "surface", "inset", "overlay"};
        for (std::size_t b = 0; b < entry.backgrounds.size(); ++b) {
            EXPECT_EQ(entry.backgrounds[b].name, backgrounds[b]);
            EXPECT_EQ(entry.backgrounds[b].pair, byName.at(backgrounds[b]));
        }
    }
}

TEST(Palette, EveryTextContrastPairReadsAtFourAndAHalfInBothModes) {
    double closest = 21;
    for (const Palette::TextContrastPair& entry : Palette::textContrastPairs) {
        for (const Palette::NamedTokenPair& background : entry.backgrounds) {
            const double light = WCAG::contrast(entry.text.light, background.pair.light);
            const double dark = WCAG::contrast(entry.text.dark, background.pair.dark);
            EXPECT_GE(light, 4.5) << entry.name << " on " << background.name << " (light)";
            EXPECT_GE(dark, 4.5) << entry.name << " on " << background.name << " (dark)";
            closest = std::min({closest, light, dark});
        }
    }
    // textTertiary on inset in light mode.
    EXPECT_NEAR(closest, 4.57, 0.005);
    EXPECT_EQ(closest, WCAG::contrast(Palette::textTertiary.light, Palette::inset.light));
}

}  // namespace
}  // namespace kelvo
