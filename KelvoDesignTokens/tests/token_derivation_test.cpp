#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "KelvoDesignTokens/color_themes.h"
#include "KelvoDesignTokens/palette.h"
#include "KelvoDesignTokens/wcag.h"

namespace kelvo {
namespace {

std::string label(const ColorTheme& theme, ThemeMode mode) {
    return theme.id + " " + std::string(rawValue(mode));
}

TEST(TokenDerivation, DefaultThemeTakesTheFixedPairs) {
    for (const ThemeMode mode : allThemeModes) {
        const ThemeTokens t = ColorThemes::tokens(ColorThemes::kelvo(), mode);
        const std::vector<std::pair<RGBA, TokenPair>> expected{
            {t.canvas, Palette::canvas},           {t.surface, Palette::surface},
            {t.surfaceHover, Palette::surfaceHover}, {t.overlay, Palette::overlay},
            {t.inset, Palette::inset},             {t.sidebar, Palette::sidebar},
            {t.separator, Palette::separator},     {t.border, Palette::border},
            {t.borderStrong, Palette::borderStrong}, {t.fillHover, Palette::fillHover},
            {t.fillPressed, Palette::fillPressed}, {t.neutralSoft, Palette::neutralSoft},
            {t.textPrimary, Palette::textPrimary}, {t.textSecondary, Palette::textSecondary},
            {t.textTertiary, Palette::textTertiary}, {t.textDisabled, Palette::textDisabled},
            {t.sidebarLabel, Palette::sidebarLabel}, {t.accent, Palette::accent},
            {t.accentHover, Palette::accentHover}, {t.accentPressed, Palette::accentPressed},
            {t.accentText, Palette::accentText},   {t.accentSubtle, Palette::accentSubtle},
            {t.focusRing, Palette::focusRing},     {t.success, Palette::successText},
            {t.successSoft, Palette::successSoft}, {t.warning, Palette::warningText},
            {t.warningSoft, Palette::warningSoft}, {t.danger, Palette::dangerText},
            {t.dangerSoft, Palette::dangerSoft},   {t.ai, Palette::aiText},
            {t.aiSoft, Palette::aiSoft},           {t.cost1, Palette::dataBad1},
            {t.cost2, Palette::dataBad2},          {t.cost3, Palette::dataBad3},
            {t.cost4, Palette::dataBad4},
        };
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(expected[i].first, expected[i].second.in(mode)) << "entry " << i;
        }
        EXPECT_EQ(t.onAccent, kWhite);
    }
}

TEST(TokenDerivation, OnlyTheExactDefaultIdTakesTheFixedPairs) {
    const ColorTheme& nord = ColorThemes::theme("nord");
    ColorTheme disguised = nord;
    disguised.id = "kelvo";
    ColorTheme lookalike = ColorThemes::kelvo();
    lookalike.id = "Kelvo";
    for (const ThemeMode mode : allThemeModes) {
        EXPECT_EQ(ColorThemes::tokens(disguised, mode),
                  ColorThemes::tokens(ColorThemes::kelvo(), mode));
        // Derived from the same palettes, the lookalike differs from the
        // fixed pairs (its text3 and the repairs differ).
        EXPECT_NE(ColorThemes::tokens(lookalike, mode),
                  ColorThemes::tokens(ColorThemes::kelvo(), mode));
    }
}

TEST(TokenDerivation, RulesThatHoldForEveryDerivedTheme) {
    for (const ColorTheme& theme : ColorThemes::all()) {
        if (theme.id == ColorThemes::defaultID) continue;
        for (const ThemeMode mode : allThemeModes) {
            SCOPED_TRACE(label(theme, mode));
            const bool dark = mode == ThemeMode::Dark;
            const ThemePalette& p = theme.palette(mode);
            const ThemeTokens t = ColorThemes::tokens(theme, mode);

            EXPECT_EQ(t.canvas, p.canvas);
            EXPECT_EQ(t.textPrimary, p.text);
            EXPECT_EQ(t.overlay, dark ? p.surface.mix(p.text, 0.07) : p.surface);
            EXPECT_EQ(t.textTertiary, t.sidebarLabel);
            EXPECT_EQ(t.accentSubtle, p.accent.opacity(dark ? 0.22 : 0.12));
            // The dark ring follows the repaired accent text, not the accent.
            EXPECT_EQ(t.focusRing, dark ? t.accentText.opacity(0.7) : p.accent.opacity(0.55));

            // Tints and three of the four cost steps are the same for every theme.
            EXPECT_EQ(t.successSoft, Palette::successSoft.in(mode));
            EXPECT_EQ(t.warningSoft, Palette::warningSoft.in(mode));
            EXPECT_EQ(t.dangerSoft, Palette::dangerSoft.in(mode));
            EXPECT_EQ(t.aiSoft, Palette::aiSoft.in(mode));
            EXPECT_EQ(t.cost1, Palette::dataBad1.in(mode));
            EXPECT_EQ(t.cost3, Palette::dataBad3.in(mode));
            EXPECT_EQ(t.cost4, Palette::dataBad4.in(mode));

            // Translucent fields stay translucent, every other one is opaque.
            const std::set<std::string_view> translucent{
                "separator",    "border",    "borderStrong", "fillHover",   "fillPressed",
                "neutralSoft",  "accentSubtle", "focusRing", "successSoft", "warningSoft",
                "dangerSoft",   "aiSoft"};
            for (const ThemeTokenField& field : themeTokenFields) {
                const double alpha = (t.*field.member).a;
                if (translucent.contains(field.name)) {
                    EXPECT_LT(alpha, 1.0) << field.name;
                } else {
                    EXPECT_EQ(alpha, 1.0) << field.name;
                }
            }
        }
    }
}

TEST(TokenDerivation, ModeAloneChoosesTheRules) {
    // A light palette that is dark in colour still follows the light rules.
    ColorTheme theme = ColorThemes::theme("nord");
    theme.light = theme.dark;
    const ThemeTokens t = ColorThemes::tokens(theme, ThemeMode::Light);
    EXPECT_EQ(t.overlay, theme.light.surface);
    EXPECT_EQ(t.accentHover, theme.light.accent.mix(theme.light.text, 0.08));
    EXPECT_EQ(t.focusRing, theme.light.accent.opacity(0.55));
}

TEST(TokenDerivation, MissingStatusColoursStartFromTheDefaultThemes) {
    int borrowed = 0;
    for (const ColorTheme& theme : ColorThemes::all()) {
        ColorTheme filled = theme;
        for (const ThemeMode mode : allThemeModes) {
            ThemePalette& p = mode == ThemeMode::Dark ? filled.dark : filled.light;
            const ThemePalette& fallback = ColorThemes::kelvo().palette(mode);
            for (auto member : {&ThemePalette::success, &ThemePalette::warning,
                                &ThemePalette::danger, &ThemePalette::ai}) {
                if (!(p.*member)) {
                    p.*member = fallback.*member;
                    ++borrowed;
                }
            }
            EXPECT_EQ(ColorThemes::tokens(theme, mode), ColorThemes::tokens(filled, mode))
                << label(theme, mode);
        }
    }
    // sage 6, rose-pine 1, sakura 7, and eight each for the four that define none
    EXPECT_EQ(borrowed, 6 + 1 + 7 + 4 * 8);
}

TEST(TokenDerivation, BorrowedStatusColourIsRepairedAgainstThisTheme) {
    // Dark ai missing, on a theme whose panels are light: the default's light
    // purple cannot be kept as it is.
    ColorTheme theme = ColorThemes::theme("ink");
    theme.dark = theme.light;
    theme.dark.name = "Ink Day as dark";
    const ThemeTokens t = ColorThemes::tokens(theme, ThemeMode::Dark);
    const RGBA start = *ColorThemes::kelvo().dark.ai;
    EXPECT_NE(t.ai, start);
    EXPECT_GE(WCAG::contrast(t.ai, theme.dark.canvas), 4.5);
    // It moved toward this theme's text (black), not some other colour.
    EXPECT_LT(t.ai.r, start.r);
    EXPECT_LT(t.ai.g, start.g);
    EXPECT_LT(t.ai.b, start.b);
}

TEST(TokenDerivation, OnAccentAtLuminanceOneHalfHeadsForBlack) {
    const double level = 0.73535698305244945;  // luminance exactly 0.5
    const RGBA halfGrey{level, level, level, 1};
    ASSERT_EQ(WCAG::luminance(halfGrey), 0.5);

    ColorTheme theme = ColorThemes::theme("lagoon");
    theme.light.accent = RGBA::hex(0x808080, 1);
    theme.light.onAccent = halfGrey;
    const RGBA darker = ColorThemes::tokens(theme, ThemeMode::Light).onAccent;
    EXPECT_LT(darker.r, level);

    theme.light.onAccent = RGBA{0.74, 0.74, 0.74, 1};
    ASSERT_GT(WCAG::luminance(theme.light.onAccent), 0.5);
    const RGBA lighter = ColorThemes::tokens(theme, ThemeMode::Light).onAccent;
    EXPECT_GT(lighter.r, 0.74);
}

TEST(TokenDerivation, DarkFocusRingFollowsTheRepairedAccentText) {
    ColorTheme theme = ColorThemes::theme("dune");
    theme.dark.accentText = theme.dark.surface;  // unreadable as given
    const ThemeTokens t = ColorThemes::tokens(theme, ThemeMode::Dark);
    EXPECT_NE(t.accentText, theme.dark.accentText);
    EXPECT_EQ(t.focusRing, t.accentText.opacity(0.7));
    EXPECT_NE(t.focusRing.opacity(1), theme.dark.accent);
}

}  // namespace
}  // namespace kelvo
