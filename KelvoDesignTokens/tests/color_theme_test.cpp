/*
 * Pins how themes, palettes and their raw words behave: exact parsing, the choice of label,
 * selection by mode, and equality that agrees with hashing. The comparisons start from
 * samplePalette() or sampleTheme() and change one field, so a failure points at that field.
 */
#include "KelvoDesignTokens/color_theme.h"

#include <gtest/gtest.h>

#include <functional>

#include "KelvoDesignTokens/theme_mode.h"
#include "KelvoDesignTokens/theme_palette.h"

namespace kelvo {
namespace {

// Warning is present and the other three status colours are absent, so copies and comparisons
// cover both states.
ThemePalette samplePalette(std::string name) {
    return ThemePalette::fromHex(std::move(name),
                                 {0xF7F7F8, 0xFFFFFF, 0xEEEEF0, 0xF1F2F4, 0x1B1C1F, 0x5E626A,
                                  0x6A6E76, 0x2E69FC, 0x2160E8, 0xFFFFFF, std::nullopt, 0xAD5008,
                                  std::nullopt, std::nullopt});
}

ColorTheme sampleTheme() {
    return {.id = "sample",
            .name = "Sample",
            .kind = ColorTheme::Kind::Original,
            .summary = "A theme for tests.",
            .credit = std::nullopt,
            .light = samplePalette("Latte"),
            .dark = samplePalette("Mocha")};
}

TEST(ThemeMode, RawValuesAreExactLowerCaseWords) {
    EXPECT_EQ(themeModeFromRaw("dark"), ThemeMode::Dark);
    EXPECT_EQ(themeModeFromRaw("light"), ThemeMode::Light);
    EXPECT_EQ(themeModeFromRaw("Dark"), std::nullopt);
    EXPECT_EQ(themeModeFromRaw(""), std::nullopt);
    EXPECT_EQ(rawValue(ThemeMode::Dark), "dark");
    EXPECT_EQ(kAllThemeModes, (std::array{ThemeMode::Light, ThemeMode::Dark}));
}

TEST(ColorThemeKind, RawValuesAreExactWords) {
    EXPECT_EQ(colorThemeKindFromRaw("default"), ColorTheme::Kind::Default);
    EXPECT_EQ(colorThemeKindFromRaw("familiar"), ColorTheme::Kind::Familiar);
    EXPECT_EQ(colorThemeKindFromRaw("original"), ColorTheme::Kind::Original);
    EXPECT_EQ(colorThemeKindFromRaw(""), std::nullopt);
    EXPECT_EQ(colorThemeKindFromRaw("Original"), std::nullopt);
    EXPECT_EQ(rawValue(ColorTheme::Kind::Familiar), "familiar");
}

TEST(ThemePalette, FromHexMakesOpaqueColoursAndKeepsAbsentOnesAbsent) {
    // The top bytes 0xFF and 0xAA must be dropped: 0xAA000000 has to become opaque black, not
    // black with an alpha of 170/255.
    const ThemePalette palette = ThemePalette::fromHex(
        "Top", {0xFF2E69FC, 0, 0, 0, 0, 0, 0, 0, 0, 0, std::nullopt, 0xAA000000, std::nullopt,
                std::nullopt});
    EXPECT_EQ(palette.canvas, RGBA::hex(0x2E69FC, 1));
    EXPECT_EQ(palette.warning, RGBA(0, 0, 0, 1));
    EXPECT_FALSE(palette.success.has_value());
    EXPECT_FALSE(palette.ai.has_value());
}

TEST(ThemePalette, AnAbsentColourNeverEqualsAPresentOne) {
    const ThemePalette without = samplePalette("Latte");
    ThemePalette with = without;
    with.success = RGBA::hex(0x147A3A, 1);
    EXPECT_NE(without, with);
    // Unequal values may legally share a hash; this checks that these particular ones do not.
    EXPECT_NE(std::hash<ThemePalette>{}(without), std::hash<ThemePalette>{}(with));
    EXPECT_EQ(std::hash<ThemePalette>{}(without), std::hash<ThemePalette>{}(samplePalette("Latte")));
}

TEST(ColorTheme, ModesLabelNamesBothPalettesOrTheThemeOnce) {
    ColorTheme theme = sampleTheme();
    EXPECT_EQ(theme.modesLabel(), "Latte \u00B7 Mocha");
    // Both palettes are now "Mocha", yet the label must be the theme's name, not the shared
    // palette name.
    theme.light.name = "Mocha";
    EXPECT_EQ(theme.modesLabel(), "Sample");
}

TEST(ColorTheme, PaletteByModeReturnsItUnchanged) {
    ColorTheme theme = sampleTheme();
    // The sample palettes differ only in name; this gives the dark one a colour difference as
    // well.
    theme.dark.ai = RGBA::hex(0xB9A0FF, 1);
    EXPECT_EQ(theme.palette(ThemeMode::Dark), theme.dark);
    EXPECT_EQ(theme.palette(ThemeMode::Light), theme.light);
}

TEST(ColorTheme, SameIdButOtherSummaryIsUnequal) {
    const ColorTheme theme = sampleTheme();
    ColorTheme other = theme;
    other.summary = "Another sentence.";
    EXPECT_EQ(other.id, theme.id);
    EXPECT_NE(other, theme);
    EXPECT_NE(std::hash<ColorTheme>{}(other), std::hash<ColorTheme>{}(theme));

    ColorTheme credited = theme;
    // A credit made of empty strings is still a credit, so both equality and the hash have to tell
    // it from none.
    credited.credit = ColorTheme::Credit{"", "", ""};
    EXPECT_NE(credited, theme);
    EXPECT_NE(std::hash<ColorTheme>{}(credited), std::hash<ColorTheme>{}(theme));
    // Two separately built themes must hash alike, which shows that the hash depends on contents
    // and not on addresses.
    EXPECT_EQ(std::hash<ColorTheme>{}(sampleTheme()), std::hash<ColorTheme>{}(theme));
}

}  // namespace
}  // namespace kelvo
