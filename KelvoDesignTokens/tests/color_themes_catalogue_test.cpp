/*
 * Compares the built-in colour themes with expectations written out by hand: identity, order,
 * credits, lookup by id, optional status colours, opacity and chosen hex values. The first test
 * walks the theme list and kCatalogue side by side by index, while the status colour test looks
 * themes up by id from a table of its own. The tests only read constant data, so they do not
 * depend on the order they run in. Adding, removing or moving a theme means updating both tables,
 * their array sizes and the fixed index in the lookup test.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "KelvoDesignTokens/color_themes.h"
#include "KelvoDesignTokens/palette.h"

namespace kelvo {
namespace {

// Rows are filled by position, so the member order here has to match the order of the values in
// kCatalogue.
struct CatalogueRow {
    const char* id;
    const char* name;
    ColorTheme::Kind kind;
    const char* modesLabel;
};

constexpr ColorTheme::Kind kDefault = ColorTheme::Kind::Default;
constexpr ColorTheme::Kind kFamiliar = ColorTheme::Kind::Familiar;
constexpr ColorTheme::Kind kOriginal = ColorTheme::Kind::Original;

// Row order is part of the expectation, because rows are matched to themes by index. Keep the
// array size equal to the number of rows: an extra row does not compile, but a missing one would
// be filled with null strings.
const std::array<CatalogueRow, 15> kCatalogue{{
    {"kelvo", "Kelvo", kDefault, "Kelvo Light \u00B7 Kelvo Dark"},
    {"one", "One", kFamiliar, "One Light \u00B7 One Dark"},
    {"sage", "Sage", kOriginal, "Sage Day \u00B7 Sage Night"},
    {"nord", "Nord", kFamiliar, "Snow Storm \u00B7 Polar Night"},
    {"solarized", "Solarized", kFamiliar, "Solarized Light \u00B7 Solarized Dark"},
    {"gruvbox", "Gruvbox", kFamiliar, "Gruvbox Light \u00B7 Gruvbox Dark"},
    {"tokyo-night", "Tokyo Night", kFamiliar, "Tokyo Day \u00B7 Tokyo Night"},
    {"catppuccin", "Catppuccin", kFamiliar, "Latte \u00B7 Mocha"},
    {"rose-pine", "Ros\u00E9 Pine", kFamiliar, "Dawn \u00B7 Ros\u00E9 Pine"},
    {"dracula", "Dracula", kFamiliar, "Alucard \u00B7 Dracula"},
    {"ink", "Ink", kOriginal, "Ink Day \u00B7 Ink Night"},
    {"sakura", "Sakura", kOriginal, "Sakura Day \u00B7 Sakura Night"},
    {"dune", "Dune", kOriginal, "Dune Day \u00B7 Dune Dusk"},
    {"lagoon", "Lagoon", kOriginal, "Lagoon Day \u00B7 Lagoon Night"},
    {"aurora", "Aurora", kOriginal, "Aurora Day \u00B7 Aurora Night"},
}};

TEST(ColorThemesCatalogue, ListsFifteenThemesInOrderWithKindsAndCredits) {
    const std::vector<ColorTheme>& all = color_themes::all();
    // Fatal on purpose: the loop indexes kCatalogue with positions taken from the theme list, so a
    // sixteenth theme would otherwise read kCatalogue[15], past the end.
    ASSERT_EQ(all.size(), kCatalogue.size());
    std::set<std::string> ids;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ColorTheme& theme = all[i];
        const CatalogueRow& row = kCatalogue[i];
        EXPECT_EQ(theme.id, row.id);
        EXPECT_EQ(theme.name, row.name);
        EXPECT_EQ(theme.kind, row.kind) << row.id;
        EXPECT_EQ(theme.modesLabel(), row.modesLabel);
        EXPECT_FALSE(theme.summary.empty()) << row.id;
        // Only adaptations of known schemes carry a credit.
        EXPECT_EQ(theme.credit.has_value(), row.kind == kFamiliar) << row.id;
        // The credit check above does not stop the test, so the optional is tested again before
        // its members are read.
        if (theme.credit) {
            EXPECT_FALSE(theme.credit->source.empty()) << row.id;
            EXPECT_EQ(theme.credit->licence, "MIT") << row.id;
        }
        ids.insert(theme.id);
    }
    // The set drops repeats, so the sizes agree only when no two themes share an id.
    EXPECT_EQ(ids.size(), all.size());
    EXPECT_EQ(color_themes::kelvo().summary,
              "Graphite and one blue accent: the Tamri design system, Kelvo's own.");
    EXPECT_EQ(color_themes::theme("one").credit->source, "One Dark and One Light");
}

// Ids match exactly, with no case folding or trimming. A missing id, an empty one, "Kelvo", "Nord"
// and "rose-pine " with its trailing space all end at the default theme instead of an error.
TEST(ColorThemesCatalogue, LookupFallsBackToTheDefaultTheme) {
    const ColorTheme& kelvo = color_themes::kelvo();
    EXPECT_EQ(color_themes::defaultID, "kelvo");
    EXPECT_EQ(kelvo.id, color_themes::defaultID);
    EXPECT_EQ(color_themes::all().front(), kelvo);
    for (const std::optional<std::string_view> id :
         {std::optional<std::string_view>{}, std::optional<std::string_view>{""},
          std::optional<std::string_view>{"Kelvo"}, std::optional<std::string_view>{"Nord"},
          std::optional<std::string_view>{"rose-pine "}, std::optional<std::string_view>{"kelvo"}}) {
        // value_or only labels the failure message, so that the absent id can be told apart from
        // the empty one.
        EXPECT_EQ(color_themes::theme(id), kelvo) << id.value_or("(none)");
    }
    const ColorTheme& rosePine = color_themes::theme("rose-pine");
    // Comparing addresses shows that lookup returns the element inside the list and not an equal
    // copy. Index 8 is the ninth row of kCatalogue, so it shifts if a theme is inserted earlier.
    EXPECT_EQ(&rosePine, &color_themes::all()[8]);
    EXPECT_EQ(rosePine.dark.name, rosePine.name);
}

TEST(ColorThemesCatalogue, StatusColoursArePresentExactlyWhereDefined) {
    // success, warning, danger, ai per mode: light then dark.
    struct Presence {
        const char* id;
        std::array<bool, 4> light;
        std::array<bool, 4> dark;
    };
    constexpr std::array<bool, 4> all{true, true, true, true};
    constexpr std::array<bool, 4> none{false, false, false, false};
    const std::array<Presence, 15> table{{
        {"kelvo", all, all},
        {"one", all, all},
        {"sage", {false, true, false, false}, {false, true, false, false}},
        {"nord", all, all},
        {"solarized", all, all},
        {"gruvbox", all, all},
        {"tokyo-night", all, all},
        {"catppuccin", all, all},
        {"rose-pine", all, {false, true, true, true}},
        {"dracula", all, all},
        {"ink", none, none},
        {"sakura", none, {false, false, false, true}},
        {"dune", none, none},
        {"lagoon", none, none},
        {"aurora", none, none},
    }};
    for (const Presence& row : table) {
        const ColorTheme& theme = color_themes::theme(row.id);
        // Lookup returns the default theme for an unknown id, so a mistyped row would be compared
        // with Kelvo's palettes. Checking the id first turns that into a clear failure.
        ASSERT_EQ(theme.id, row.id);
        // The pairs hold pointers to the theme's own palettes, so the same check serves both modes
        // without copying a palette.
        for (const auto& [palette, expected] :
             {std::pair{&theme.light, row.light}, std::pair{&theme.dark, row.dark}}) {
            // The order here must stay success, warning, danger, ai, because the arrays are
            // compared position by position with the table.
            const std::array<bool, 4> present{palette->success.has_value(),
                                              palette->warning.has_value(),
                                              palette->danger.has_value(), palette->ai.has_value()};
            EXPECT_EQ(present, expected) << row.id << " " << palette->name;
        }
    }
}

TEST(ColorThemesCatalogue, EveryCatalogueColourIsOpaque) {
    for (const ColorTheme& theme : color_themes::all()) {
        for (const ThemePalette* p : {&theme.light, &theme.dark}) {
            for (const RGBA& c : {p->canvas, p->surface, p->sidebar, p->inset, p->text, p->text2,
                                  p->text3, p->accent, p->accentText, p->onAccent}) {
                EXPECT_EQ(c.a, 1.0) << theme.id;
            }
            // Unset status colours are skipped here; whether one should be set is decided by the
            // presence test above.
            for (const std::optional<RGBA>& c : {p->success, p->warning, p->danger, p->ai}) {
                if (c) {
                    EXPECT_EQ(c->a, 1.0) << theme.id;
                }
            }
        }
    }
}

TEST(ColorThemesCatalogue, DefaultPalettesCarryTheFixedPairsBaseColours) {
    const ColorTheme& kelvo = color_themes::kelvo();
    for (const ThemeMode mode : kAllThemeModes) {
        // Picks the side of a fixed pair that belongs to the mode being tested.
        const auto S = [mode](const TokenPair& pair) { return pair.in(mode); };
        const ThemePalette& p = kelvo.palette(mode);
        EXPECT_EQ(p.canvas, S(palette::canvas));
        EXPECT_EQ(p.surface, S(palette::surface));
        EXPECT_EQ(p.sidebar, S(palette::sidebar));
        EXPECT_EQ(p.inset, S(palette::inset));
        EXPECT_EQ(p.text, S(palette::textPrimary));
        EXPECT_EQ(p.text2, S(palette::textSecondary));
        EXPECT_EQ(p.accent, S(palette::accent));
        EXPECT_EQ(p.accentText, S(palette::accentText));
        // White in both modes, so it is compared with the constant and not with a pair.
        EXPECT_EQ(p.onAccent, kWhite);
        // The status colours are optionals compared with plain colours. An empty optional is never
        // equal to a value, so these four lines also prove that the colours are set.
        EXPECT_EQ(p.success, S(palette::successText));
        EXPECT_EQ(p.warning, S(palette::warningText));
        EXPECT_EQ(p.danger, S(palette::dangerText));
        EXPECT_EQ(p.ai, S(palette::aiText));
    }
    // Tertiary text is checked outside the loop because only its light value agrees with the pair.
    EXPECT_EQ(kelvo.light.text3, palette::textTertiary.light);
    // The one base colour that differs from its fixed pair; tokens never read it.
    EXPECT_EQ(kelvo.dark.text3, RGBA::hex(0x8A8D94, 1));
    // Fails if the pair's dark value is ever changed to match, at which point the exception above
    // no longer exists.
    EXPECT_NE(kelvo.dark.text3, palette::textTertiary.dark);
}

// Each line reads a different palette field, so a value that slipped into a neighbouring column of
// the theme data would show up. The optional fields must also be set for their comparisons to
// hold.
TEST(ColorThemesCatalogue, SpotValuesSitInTheirColumns) {
    EXPECT_EQ(color_themes::theme("tokyo-night").dark.accent, RGBA::hex(0x7AA2F7, 1));
    EXPECT_EQ(color_themes::theme("rose-pine").light.danger, RGBA::hex(0xA34A63, 1));
    EXPECT_EQ(color_themes::theme("aurora").dark.onAccent, RGBA::hex(0x08101F, 1));
    EXPECT_EQ(color_themes::theme("sakura").dark.ai, RGBA::hex(0xB9A0FF, 1));
    EXPECT_EQ(color_themes::theme("dracula").dark.accentText, RGBA::hex(0xFF92D0, 1));
    EXPECT_EQ(color_themes::theme("sage").light.warning, RGBA::hex(0x8A6A12, 1));
    EXPECT_EQ(color_themes::theme("gruvbox").dark.inset, RGBA::hex(0x1D2021, 1));
}

}  // namespace
}  // namespace kelvo
