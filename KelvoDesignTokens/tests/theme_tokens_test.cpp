#include "KelvoDesignTokens/theme_tokens.h"

#include <gtest/gtest.h>

#include <functional>

#include "KelvoDesignTokens/color_themes.h"
#include "KelvoDesignTokens/wcag.h"

namespace kelvo {
namespace {

RGBA grey(double level, double alpha = 1) { return {level, level, level, alpha}; }

// Colours whose step-1 tile is exactly `tile`: canvas and cost1 alike.
ThemeTokenColours withStepOneTile(RGBA tile) {
    ThemeTokenColours colours{};
    colours.canvas = tile;
    colours.cost1 = tile;
    colours.cost2 = colours.cost3 = colours.cost4 = tile;
    return colours;
}

TEST(CostLabels, DefaultPaletteInLightMode) {
    const ThemeTokens tokens = color_themes::tokens(color_themes::kelvo(), ThemeMode::Light);
    const RGBA tile1 = ThemeTokens::costTile(tokens.cost1, 1, tokens.canvas);
    const RGBA tile2 = ThemeTokens::costTile(tokens.cost2, 2, tokens.canvas);

    // Step 1 wants light text; only the canvas is lighter than the tile, and
    // it already reads, so it comes through unchanged.
    EXPECT_EQ(tokens.onCost1, RGBA::hex(0xF7F7F8, 1));
    EXPECT_NEAR(wcag::contrast(tokens.onCost1, tile1), 6.1, 0.05);

    // Step 2 wants dark text; the text colour falls short and is darkened.
    EXPECT_NEAR(tokens.onCost2.r, 0.065, 0.0005);
    EXPECT_NEAR(tokens.onCost2.g, 0.067, 0.0005);
    EXPECT_NEAR(tokens.onCost2.b, 0.075, 0.0005);
    EXPECT_EQ(tokens.onCost2.a, 1.0);
    EXPECT_LT(wcag::contrast(RGBA::hex(0x1B1C1F, 1), tile2), 4.5);
    EXPECT_NEAR(wcag::contrast(tokens.onCost2, tile2), 4.57, 0.005);

    EXPECT_EQ(tokens.onCost3, RGBA::hex(0x1B1C1F, 1));
    EXPECT_EQ(tokens.onCost4, RGBA::hex(0x1B1C1F, 1));
}

TEST(CostLabels, DefaultPaletteInDarkMode) {
    const ThemeTokens tokens = color_themes::tokens(color_themes::kelvo(), ThemeMode::Dark);
    EXPECT_EQ(tokens.onCost1, RGBA::hex(0x151619, 1));
    EXPECT_EQ(tokens.onCost2, RGBA::hex(0x151619, 1));
    EXPECT_EQ(tokens.onCost3, RGBA::hex(0xEDEEF0, 1));
    EXPECT_EQ(tokens.onCost4, RGBA::hex(0xEDEEF0, 1));
}

TEST(CostLabels, WithNoCandidateOnTheWantedSideStartFromWhiteOrBlack) {
    // A dark tile wants light text, but both candidates are darker still.
    const ThemeTokens onDark(withStepOneTile(grey(0.3)), {kBlack, grey(0.1)});
    EXPECT_EQ(onDark.onCost1, kWhite);
    // A light tile wants dark text, but both candidates are lighter.
    const ThemeTokens onLight(withStepOneTile(grey(0.8)), {kWhite, grey(0.95)});
    EXPECT_EQ(onLight.onCost1, kBlack);
}

TEST(CostLabels, OfTwoQualifyingCandidatesTheOneThatReadsBetterWins) {
    const RGBA paleGrey = grey(0.8);
    const ThemeTokens whiteSecond(withStepOneTile(grey(0.1)), {paleGrey, kWhite});
    EXPECT_EQ(whiteSecond.onCost1, kWhite);
    const ThemeTokens whiteFirst(withStepOneTile(grey(0.1)), {kWhite, paleGrey});
    EXPECT_EQ(whiteFirst.onCost1, kWhite);
    // A translucent candidate is judged composited over the tile: white at
    // alpha 0.3 on near-black reads worse than the opaque pale grey.
    const ThemeTokens translucent(withStepOneTile(grey(0.1)), {RGBA{1, 1, 1, 0.3}, paleGrey});
    EXPECT_EQ(translucent.onCost1, paleGrey);
}

TEST(ThemeTokens, StoresTheGivenColoursAndComparesAllForty) {
    const ColorTheme& nord = color_themes::theme("nord");
    const ThemeTokens derived = color_themes::tokens(nord, ThemeMode::Dark);
    const ThemeTokenColours& given = derived;
    const ThemeTokens rebuilt(given, {nord.dark.text, nord.dark.canvas});
    EXPECT_EQ(static_cast<const ThemeTokenColours&>(rebuilt), given);
    EXPECT_EQ(rebuilt, derived);
    EXPECT_EQ(std::hash<ThemeTokens>{}(rebuilt), std::hash<ThemeTokens>{}(derived));

    ThemeTokens changed = derived;
    changed.onCost4 = changed.onCost4.opacity(0.5);
    EXPECT_NE(changed, derived);
    EXPECT_NE(std::hash<ThemeTokens>{}(changed), std::hash<ThemeTokens>{}(derived));
}

TEST(ThemeTokens, FieldTableNamesEveryFieldOnceInOrder) {
    ThemeTokens tokens = color_themes::tokens(color_themes::kelvo(), ThemeMode::Light);
    EXPECT_EQ(kThemeTokenFields.front().name, "canvas");
    EXPECT_EQ(kThemeTokenFields[23].name, "onAccent");
    EXPECT_EQ(kThemeTokenFields.back().name, "onCost4");
    // Writing a marker through each entry must change exactly one new field.
    for (std::size_t i = 0; i < kThemeTokenFields.size(); ++i) {
        tokens.*kThemeTokenFields[i].member = RGBA{-1, -1, -1, double(i)};
    }
    for (std::size_t i = 0; i < kThemeTokenFields.size(); ++i) {
        EXPECT_EQ((tokens.*kThemeTokenFields[i].member).a, double(i)) << kThemeTokenFields[i].name;
    }
}

}  // namespace
}  // namespace kelvo
