/*
 * Checks how color_themes::tokens turns a theme and a mode into interface colours. The default
 * theme is compared with the fixed palette pairs, the other catalogue themes with the rules of the
 * derivation. Where a case needs a palette the catalogue does not offer, the test copies a theme
 * and edits the copy, so the shared catalogue is unchanged for the tests that follow. Expected
 * values are mostly recomputed with the same mix and opacity calls as the derivation, which is why
 * they are compared exactly.
 */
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

// Names the failing case in the loops over themes and modes, for example "nord dark".
std::string label(const ColorTheme& theme, ThemeMode mode) {
    return theme.id + " " + std::string(rawValue(mode));
}

// The default theme bypasses derivation, so its 35 paired colours must come through with no repair
// or mixing at all.
TEST(TokenDerivation, DefaultThemeTakesTheFixedPairs) {
    for (const ThemeMode mode : kAllThemeModes) {
        const ThemeTokens t = color_themes::tokens(color_themes::kelvo(), mode);
        // Each token sits beside the pair it must come from. The names differ for the status texts
        // (success from successText) and for the cost scale (cost1 from dataBad1).
        const std::vector<std::pair<RGBA, TokenPair>> expected{
            {t.canvas, palette::canvas},           {t.surface, palette::surface},
            {t.surfaceHover, palette::surfaceHover}, {t.overlay, palette::overlay},
            {t.inset, palette::inset},             {t.sidebar, palette::sidebar},
            {t.separator, palette::separator},     {t.border, palette::border},
            {t.borderStrong, palette::borderStrong}, {t.fillHover, palette::fillHover},
            {t.fillPressed, palette::fillPressed}, {t.neutralSoft, palette::neutralSoft},
            {t.textPrimary, palette::textPrimary}, {t.textSecondary, palette::textSecondary},
            {t.textTertiary, palette::textTertiary}, {t.textDisabled, palette::textDisabled},
            {t.sidebarLabel, palette::sidebarLabel}, {t.accent, palette::accent},
            {t.accentHover, palette::accentHover}, {t.accentPressed, palette::accentPressed},
            {t.accentText, palette::accentText},   {t.accentSubtle, palette::accentSubtle},
            {t.focusRing, palette::focusRing},     {t.success, palette::successText},
            {t.successSoft, palette::successSoft}, {t.warning, palette::warningText},
            {t.warningSoft, palette::warningSoft}, {t.danger, palette::dangerText},
            {t.dangerSoft, palette::dangerSoft},   {t.ai, palette::aiText},
            {t.aiSoft, palette::aiSoft},           {t.cost1, palette::dataBad1},
            {t.cost2, palette::dataBad2},          {t.cost3, palette::dataBad3},
            {t.cost4, palette::dataBad4},
        };
        // The index is printed because a colour mismatch alone would not tell which token failed;
        // entry 0 is canvas and entry 34 is cost4.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(expected[i].first, expected[i].second.in(mode)) << "entry " << i;
        }
        // Checked apart from the list because it has no TokenPair: it is white in both modes.
        EXPECT_EQ(t.onAccent, kWhite);
    }
}

// The choice between fixed and derived tokens rests on the id alone, compared with its letter
// case, and not on the palettes.
TEST(TokenDerivation, OnlyTheExactDefaultIdTakesTheFixedPairs) {
    const ColorTheme& nord = color_themes::theme("nord");
    ColorTheme disguised = nord;
    // The palettes are still nord's, yet the id alone must be enough to get the fixed pairs and
    // leave those palettes unread.
    disguised.id = "kelvo";
    ColorTheme lookalike = color_themes::kelvo();
    lookalike.id = "Kelvo";
    for (const ThemeMode mode : kAllThemeModes) {
        EXPECT_EQ(color_themes::tokens(disguised, mode),
                  color_themes::tokens(color_themes::kelvo(), mode));
        // Derived from the same palettes, the lookalike differs from the
        // fixed pairs (its text3 and the repairs differ).
        EXPECT_NE(color_themes::tokens(lookalike, mode),
                  color_themes::tokens(color_themes::kelvo(), mode));
    }
}

// Walks the whole catalogue, so a newly added theme is held to these rules without a change here.
TEST(TokenDerivation, RulesThatHoldForEveryDerivedTheme) {
    for (const ColorTheme& theme : color_themes::all()) {
        // The default theme's tokens are the fixed pairs, which need not obey the derivation's
        // formulas.
        if (theme.id == color_themes::defaultID) continue;
        for (const ThemeMode mode : kAllThemeModes) {
            SCOPED_TRACE(label(theme, mode));
            const bool dark = mode == ThemeMode::Dark;
            const ThemePalette& p = theme.palette(mode);
            const ThemeTokens t = color_themes::tokens(theme, mode);

            // Canvas and body text pass through unrepaired; body text is itself the colour that
            // the text repairs move toward.
            EXPECT_EQ(t.canvas, p.canvas);
            EXPECT_EQ(t.textPrimary, p.text);
            // Only dark mode lifts floating panels away from the surface, by mixing in a little of
            // the text colour.
            EXPECT_EQ(t.overlay, dark ? p.surface.mix(p.text, 0.07) : p.surface);
            // Both fields take the same repaired text3, so a change to one has to reach the other.
            EXPECT_EQ(t.textTertiary, t.sidebarLabel);
            EXPECT_EQ(t.accentSubtle, p.accent.opacity(dark ? 0.22 : 0.12));
            // The dark ring follows the repaired accent text, not the accent.
            EXPECT_EQ(t.focusRing, dark ? t.accentText.opacity(0.7) : p.accent.opacity(0.55));

            // Tints and three of the four cost steps are the same for every theme.
            EXPECT_EQ(t.successSoft, palette::successSoft.in(mode));
            EXPECT_EQ(t.warningSoft, palette::warningSoft.in(mode));
            EXPECT_EQ(t.dangerSoft, palette::dangerSoft.in(mode));
            EXPECT_EQ(t.aiSoft, palette::aiSoft.in(mode));
            // cost2 is left out on purpose: the derivation repairs it against the theme's own
            // panels, so it can differ between themes.
            EXPECT_EQ(t.cost1, palette::dataBad1.in(mode));
            EXPECT_EQ(t.cost3, palette::dataBad3.in(mode));
            EXPECT_EQ(t.cost4, palette::dataBad4.in(mode));

            // Translucent fields stay translucent, every other one is opaque.
            const std::set<std::string_view> translucent{
                "separator",    "border",    "borderStrong", "fillHover",   "fillPressed",
                "neutralSoft",  "accentSubtle", "focusRing", "successSoft", "warningSoft",
                "dangerSoft",   "aiSoft"};
            // Walking the field table also covers the four cost labels, which must be opaque. A
            // new translucent token has to be added to the set above or it fails here.
            for (const ThemeTokenField& field : kThemeTokenFields) {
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

// Separates the mode argument from the palette's brightness, which the catalogue themes alone
// could not do.
TEST(TokenDerivation, ModeAloneChoosesTheRules) {
    // A light palette that is dark in colour still follows the light rules.
    ColorTheme theme = color_themes::theme("nord");
    // Both halves now hold the same colours, so only the mode can make a difference to the rules
    // chosen.
    theme.light = theme.dark;
    const ThemeTokens t = color_themes::tokens(theme, ThemeMode::Light);
    EXPECT_EQ(t.overlay, theme.light.surface);
    // The dark rule would mix toward the canvas instead of the text.
    EXPECT_EQ(t.accentHover, theme.light.accent.mix(theme.light.text, 0.08));
    EXPECT_EQ(t.focusRing, theme.light.accent.opacity(0.55));
}

// Filling each gap by hand with the default theme's colour must give the same tokens as leaving
// the gap, which shows that the borrowed colour goes through the same repair as a native one.
TEST(TokenDerivation, MissingStatusColoursStartFromTheDefaultThemes) {
    int borrowed = 0;
    for (const ColorTheme& theme : color_themes::all()) {
        // One copy serves both modes. Filling its light half cannot disturb the dark comparison,
        // because tokens reads just the palette of the mode it is given.
        ColorTheme filled = theme;
        for (const ThemeMode mode : kAllThemeModes) {
            ThemePalette& p = mode == ThemeMode::Dark ? filled.dark : filled.light;
            const ThemePalette& fallback = color_themes::kelvo().palette(mode);
            for (auto member : {&ThemePalette::success, &ThemePalette::warning,
                                &ThemePalette::danger, &ThemePalette::ai}) {
                // A colour the theme defines is kept, so the count covers gaps only. A theme with
                // no status colours adds four per mode, eight in all.
                if (!(p.*member)) {
                    p.*member = fallback.*member;
                    ++borrowed;
                }
            }
            EXPECT_EQ(color_themes::tokens(theme, mode), color_themes::tokens(filled, mode))
                << label(theme, mode);
        }
    }
    // sage 6, rose-pine 1, sakura 7, and eight each for the four that define none
    EXPECT_EQ(borrowed, 6 + 1 + 7 + 4 * 8);
}

// A borrowed colour suits the default theme's panels, not necessarily these, so it must be a
// starting point and not the final value.
TEST(TokenDerivation, BorrowedStatusColourIsRepairedAgainstThisTheme) {
    // Dark ai missing, on a theme whose panels are light: the default's light
    // purple cannot be kept as it is.
    ColorTheme theme = color_themes::theme("ink");
    // Dark mode now meets light panels, and the missing ai colour is looked up in the default
    // theme's dark palette.
    theme.dark = theme.light;
    theme.dark.name = "Ink Day as dark";
    const ThemeTokens t = color_themes::tokens(theme, ThemeMode::Dark);
    // The dereference relies on the default theme defining ai in its dark palette.
    const RGBA start = *color_themes::kelvo().dark.ai;
    EXPECT_NE(t.ai, start);
    EXPECT_GE(wcag::contrast(t.ai, theme.dark.canvas), 4.5);
    // It moved toward this theme's text (black), not some other colour.
    EXPECT_LT(t.ai.r, start.r);
    // All three channels have to fall, as a mix toward black does; a shift of hue could lower one
    // and raise another.
    EXPECT_LT(t.ai.g, start.g);
    EXPECT_LT(t.ai.b, start.b);
}

// Pins the strict comparison that picks the repair direction for the label on the accent: above
// 0.5 goes to white, 0.5 itself to black.
TEST(TokenDerivation, OnAccentAtLuminanceOneHalfHeadsForBlack) {
    const double level = 0.73535698305244945;  // luminance exactly 0.5
    const RGBA halfGrey{level, level, level, 1};
    // The test means nothing unless the luminance is exactly 0.5, so a rounding difference stops
    // it here.
    ASSERT_EQ(wcag::luminance(halfGrey), 0.5);

    ColorTheme theme = color_themes::theme("lagoon");
    // Mid grey has a luminance of about 0.216, so a label at 0.5 contrasts only 0.55 / 0.266,
    // about 2.07. That is below 4.5 and forces a repair whose direction can be seen.
    theme.light.accent = RGBA::hex(0x808080, 1);
    theme.light.onAccent = halfGrey;
    const RGBA darker = color_themes::tokens(theme, ThemeMode::Light).onAccent;
    EXPECT_LT(darker.r, level);

    // Just above the boundary, at a luminance of about 0.507.
    theme.light.onAccent = RGBA{0.74, 0.74, 0.74, 1};
    ASSERT_GT(wcag::luminance(theme.light.onAccent), 0.5);
    const RGBA lighter = color_themes::tokens(theme, ThemeMode::Light).onAccent;
    // Only the direction is checked: even pure white reaches just about 3.95 on this grey.
    EXPECT_GT(lighter.r, 0.74);
}

// The ring must be built from the accent text after its repair, not from the palette's raw value.
TEST(TokenDerivation, DarkFocusRingFollowsTheRepairedAccentText) {
    ColorTheme theme = color_themes::theme("dune");
    // Text in the surface's own colour has a contrast of 1 there, so the repair cannot leave it
    // alone.
    theme.dark.accentText = theme.dark.surface;  // unreadable as given
    const ThemeTokens t = color_themes::tokens(theme, ThemeMode::Dark);
    EXPECT_NE(t.accentText, theme.dark.accentText);
    EXPECT_EQ(t.focusRing, t.accentText.opacity(0.7));
    EXPECT_NE(t.focusRing.opacity(1), theme.dark.accent);
}

}  // namespace
}  // namespace kelvo
