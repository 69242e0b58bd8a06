/*
 * Builds the catalogue of themes and answers lookups in it. A builder per theme fills in identity,
 * credit and two palettes; the default theme takes its colours from the fixed pairs, and the
 * others list theirs as positional hex values. makeAll() sets the catalogue order, while kelvo()
 * and all() each keep their result in a function-local static, built on the first call and
 * read-only from then on. Lookups scan all() and fall back to kelvo(), so a caller gets a
 * reference that lasts until the program exits.
 */
#include "KelvoDesignTokens/color_themes.h"

#include <optional>
#include <string>
#include <utility>

#include "KelvoDesignTokens/palette.h"

namespace kelvo::color_themes {

namespace {

// The default theme's palette in `mode` is its fixed pairs' colours; only
// `text3` is given, as the dark one has no pair of its own.
ThemePalette defaultPalette(std::string name, ThemeMode mode, RGBA text3) {
    // Designated initialisers have to follow ThemePalette's declaration order, so a field moved
    // there must move here too. All four status colours come from their pairs, so neither default
    // palette leaves one absent, and `onAccent` is white in both modes.
    return {
        .name = std::move(name),
        .canvas = palette::canvas.in(mode),
        .surface = palette::surface.in(mode),
        .sidebar = palette::sidebar.in(mode),
        .inset = palette::inset.in(mode),
        .text = palette::textPrimary.in(mode),
        .text2 = palette::textSecondary.in(mode),
        .text3 = text3,
        .accent = palette::accent.in(mode),
        .accentText = palette::accentText.in(mode),
        .onAccent = kWhite,
        .success = palette::successText.in(mode),
        .warning = palette::warningText.in(mode),
        .danger = palette::dangerText.in(mode),
        .ai = palette::aiText.in(mode),
    };
}

// The dark `text3` is 0x8A8D94 while the dark side of textTertiary is 0x90939A, so passing the
// pair's own value would change the stored palette. Interface colours do not follow edits made
// here, because tokens() gives this id the fixed default palette.
ColorTheme makeKelvo() {
    return {
        .id = "kelvo",
        .name = "Kelvo",
        .kind = ColorTheme::Kind::Default,
        .summary = "Graphite and one blue accent: the Tamri design system, Kelvo's own.",
        .credit = std::nullopt,
        .light = defaultPalette("Kelvo Light", ThemeMode::Light, palette::textTertiary.light),
        .dark = defaultPalette("Kelvo Dark", ThemeMode::Dark, RGBA::hex(0x8A8D94, 1)),
    };
}

// The other palettes as 0xRRGGBB, in ThemePalette's field order:
//   canvas, surface, sidebar, inset, text, text2, text3, accent, accentText,
//   onAccent, then the optional success, warning, danger, ai.
// An absent status colour is borrowed from the default theme when tokens are
// derived.
constexpr std::optional<std::uint32_t> kAbsent = std::nullopt;

// fromHex reads the values by position, so two swapped colours still compile and simply land in
// the wrong fields: the 8th and 9th, both 0x61AFEF in the dark palette, are accent and accentText,
// and the 10th, 0x1B1E23, is onAccent. All four status colours are given in both modes, so nothing
// is borrowed.
ColorTheme makeOne() {
    return {
        .id = "one",
        .name = "One",
        .kind = ColorTheme::Kind::Familiar,
        .summary = "The calm blue-gray of One Dark and One Light.",
        .credit = ColorTheme::Credit{"One Dark and One Light",
                                      "https://github.com/atom/atom/tree/master/packages/one-dark-syntax",
                                      "MIT"},
        .light = ThemePalette::fromHex(
            "One Light",
            {0xFAFAFA, 0xFFFFFF, 0xF0F0F1, 0xEAEAEB, 0x383A42, 0x4F525E, 0x646773,
             0x2F5FD0, 0x2F5FD0, 0xFFFFFF, 0x3F7A1F, 0x986801, 0xC3271F, 0x9026A4}),
        .dark = ThemePalette::fromHex(
            "One Dark",
            {0x21252B, 0x282C34, 0x1E2227, 0x1B1E23, 0xDCDFE4, 0xABB2BF, 0x9DA5B4,
             0x61AFEF, 0x61AFEF, 0x1B1E23, 0x98C379, 0xE5C07B, 0xEF7B84, 0xC99AE6}),
    };
}

// Only the warning is the theme's own, 0x8A6A12 by day and 0xC7B992 by night. The kAbsent before
// it holds the success position; leaving it out would turn the sand colour into the success
// colour.
ColorTheme makeSage() {
    return {
        .id = "sage",
        .name = "Sage",
        .kind = ColorTheme::Kind::Original,
        .summary = "Green-tinted near-black with a sage accent and sand highlights.",
        .credit = std::nullopt,
        .light = ThemePalette::fromHex(
            "Sage Day",
            {0xF5F6F2, 0xFFFFFF, 0xEAEEE6, 0xE6EAE2, 0x1A1D1B, 0x4B534E, 0x5C655F,
             0x2F6B3F, 0x2C663C, 0xFFFFFF, kAbsent, 0x8A6A12, kAbsent, kAbsent}),
        .dark = ThemePalette::fromHex(
            "Sage Night",
            {0x0D0F0E, 0x151816, 0x111311, 0x0A0C0B, 0xF2F3F5, 0xB2B7C2, 0x959BA6,
             0x65AE77, 0x98DAB7, 0x0B0C0F, kAbsent, 0xC7B992, kAbsent, kAbsent}),
    };
}

// The two modes mirror each other: 0x2E3440 is the light text and the dark canvas, and 0xECEFF4 is
// the light canvas and the dark text. A change to one of them in a single palette breaks that
// symmetry.
ColorTheme makeNord() {
    return {
        .id = "nord",
        .name = "Nord",
        .kind = ColorTheme::Kind::Familiar,
        .summary = "Arctic blue-grays and frost from the Nord palette.",
        .credit = ColorTheme::Credit{"Nord", "https://www.nordtheme.com", "MIT"},
        .light = ThemePalette::fromHex(
            "Snow Storm",
            {0xECEFF4, 0xF8F9FB, 0xE5E9F0, 0xDFE4EC, 0x2E3440, 0x434C5E, 0x4C566A,
             0x4A6A94, 0x45648C, 0xFFFFFF, 0x4A6B31, 0x8A5A0A, 0xA83D48, 0x7D4B78}),
        .dark = ThemePalette::fromHex(
            "Polar Night",
            {0x2E3440, 0x3B4252, 0x2B303B, 0x272C36, 0xECEFF4, 0xD8DEE9, 0xB4BCCB,
             0x88C0D0, 0x88C0D0, 0x2E3440, 0xA3BE8C, 0xEBCB8B, 0xEE99A0, 0xC6A6C2}),
    };
}

// Light text 0x073642 returns as the dark surface, and the light sidebar 0xEEE8D5 as the dark
// text. By day the inset, 0xF3EDDA, is lighter than the sidebar, so code must not assume that
// inset is the darkest background.
ColorTheme makeSolarized() {
    return {
        .id = "solarized",
        .name = "Solarized",
        .kind = ColorTheme::Kind::Familiar,
        .summary = "Precision colors, cream by day and teal-black by night.",
        .credit = ColorTheme::Credit{"Solarized", "https://ethanschoonover.com/solarized/", "MIT"},
        .light = ThemePalette::fromHex(
            "Solarized Light",
            {0xFDF6E3, 0xFFFBF0, 0xEEE8D5, 0xF3EDDA, 0x073642, 0x4E646B, 0x55686E,
             0x1D6AA5, 0x1B66A0, 0xFFFFFF, 0x5C6B00, 0x8C5A00, 0xB8241F, 0x5056B0}),
        .dark = ThemePalette::fromHex(
            "Solarized Dark",
            {0x002B36, 0x073642, 0x00252E, 0x00212A, 0xEEE8D5, 0xA7B5B5, 0x98A6A8,
             0x3B9BDC, 0x5FB0E8, 0x00212A, 0xA0B62A, 0xD9A92B, 0xF2726F, 0x9CA0E8}),
    };
}

// In the dark palette sidebar, inset and onAccent are all 0x1D2021, so a sidebar and an inset area
// placed side by side show no edge from their fill alone.
ColorTheme makeGruvbox() {
    return {
        .id = "gruvbox",
        .name = "Gruvbox",
        .kind = ColorTheme::Kind::Familiar,
        .summary = "Retro, warm and earthy, after Gruvbox.",
        .credit = ColorTheme::Credit{"Gruvbox", "https://github.com/morhetz/gruvbox", "MIT"},
        .light = ThemePalette::fromHex(
            "Gruvbox Light",
            {0xFBF1C7, 0xF9F5D7, 0xF2E5BC, 0xEBDBB2, 0x282828, 0x504945, 0x5A514B,
             0x076678, 0x076678, 0xFFFFFF, 0x5F5C08, 0x8A3203, 0x9D0006, 0x7F2F5A}),
        .dark = ThemePalette::fromHex(
            "Gruvbox Dark",
            {0x282828, 0x32302F, 0x1D2021, 0x1D2021, 0xFBF1C7, 0xD5C4A1, 0xBDAE93,
             0x83A598, 0x83A598, 0x1D2021, 0xB8BB26, 0xFABD2F, 0xFF7A68, 0xD3869B}),
    };
}

// The light accentText, 0x2252AD, is slightly darker than the accent, 0x2457B8, while the dark
// palette uses 0x7AA2F7 for both. The two fields stay separate even where their values agree,
// since one fills and the other is read as text.
ColorTheme makeTokyoNight() {
    return {
        .id = "tokyo-night",
        .name = "Tokyo Night",
        .kind = ColorTheme::Kind::Familiar,
        .summary = "Neon-soft blues of a city at night, and its Day variant.",
        .credit = ColorTheme::Credit{"Tokyo Night", "https://github.com/enkia/tokyo-night-vscode-theme", "MIT"},
        .light = ThemePalette::fromHex(
            "Tokyo Day",
            {0xE1E2E7, 0xF2F2F5, 0xD6D7DD, 0xD0D1D7, 0x343B58, 0x464C66, 0x50566F,
             0x2457B8, 0x2252AD, 0xFFFFFF, 0x3C6110, 0x7A5208, 0xA8243F, 0x6A3AB0}),
        .dark = ThemePalette::fromHex(
            "Tokyo Night",
            {0x1A1B26, 0x24283B, 0x16161E, 0x13141C, 0xC0CAF5, 0xA9B1D6, 0x9AA1C7,
             0x7AA2F7, 0x7AA2F7, 0x16161E, 0x9ECE6A, 0xE0AF68, 0xF7768E, 0xBB9AF7}),
    };
}

// Neither palette name repeats the theme's name, so modesLabel() yields "Latte · Mocha" and
// "Catppuccin" appears only through `name`.
ColorTheme makeCatppuccin() {
    return {
        .id = "catppuccin",
        .name = "Catppuccin",
        .kind = ColorTheme::Kind::Familiar,
        .summary = "Soothing pastels: Mocha at night, Latte by day.",
        .credit = ColorTheme::Credit{"Catppuccin", "https://catppuccin.com", "MIT"},
        .light = ThemePalette::fromHex(
            "Latte",
            {0xEFF1F5, 0xFFFFFF, 0xE6E9EF, 0xDCE0E8, 0x4C4F69, 0x55586F, 0x5C5F77,
             0x1A59D6, 0x1A59D6, 0xFFFFFF, 0x2F7A1E, 0x8A5A0C, 0xC2183D, 0x7A3BD8}),
        .dark = ThemePalette::fromHex(
            "Mocha",
            {0x1E1E2E, 0x262637, 0x181825, 0x11111B, 0xCDD6F4, 0xBAC2DE, 0xA6ADC8,
             0x89B4FA, 0x89B4FA, 0x11111B, 0xA6E3A1, 0xF9E2AF, 0xF38BA8, 0xCBA6F7}),
    };
}

// Absence is decided per mode: success is 0x3B6E2E by day but kAbsent by night, so only the dark
// tokens borrow it. The accented letter stays in display names, while the id is plain ASCII. The
// label is "Dawn · Rosé Pine", because modesLabel() compares the two palette names with each other
// and not with the theme's name.
ColorTheme makeRosePine() {
    return {
        .id = "rose-pine",
        .name = "Rosé Pine",
        .kind = ColorTheme::Kind::Familiar,
        .summary = "All natural pine, faux fur and a bit of soho vibes; Dawn for the day.",
        .credit = ColorTheme::Credit{"Rosé Pine", "https://rosepinetheme.com", "MIT"},
        .light = ThemePalette::fromHex(
            "Dawn",
            {0xFAF4ED, 0xFFFAF3, 0xF2E9E1, 0xF4EDE8, 0x575279, 0x625D82, 0x67628A,
             0x286983, 0x286983, 0xFFFFFF, 0x3B6E2E, 0x8F5308, 0xA34A63, 0x6B4FA3}),
        .dark = ThemePalette::fromHex(
            "Rosé Pine",
            {0x191724, 0x1F1D2E, 0x16141F, 0x12101A, 0xE0DEF4, 0xC4C0D9, 0xA9A5C2,
             0x9CCFD8, 0x9CCFD8, 0x191724, kAbsent, 0xF6C177, 0xEB6F92, 0xC4A7E7}),
    };
}

// At night the accentText, 0xFF92D0, is lighter than the accent, 0xFF79C6; by day both are
// 0xA3144D. The dark onAccent repeats the sidebar's 0x21222C, a dark label on a bright pink fill.
ColorTheme makeDracula() {
    return {
        .id = "dracula",
        .name = "Dracula",
        .kind = ColorTheme::Kind::Familiar,
        .summary = "The dark theme with a pink accent, and its light sibling Alucard.",
        .credit = ColorTheme::Credit{"Dracula", "https://draculatheme.com", "MIT"},
        .light = ThemePalette::fromHex(
            "Alucard",
            {0xFFFBEB, 0xFFFFFF, 0xF5F0DA, 0xEFEAD3, 0x1F1F1F, 0x47474F, 0x5A5A66,
             0xA3144D, 0xA3144D, 0xFFFFFF, 0x14710A, 0x846E15, 0xCB3A2A, 0x644AC9}),
        .dark = ThemePalette::fromHex(
            "Dracula",
            {0x282A36, 0x2F3241, 0x21222C, 0x191A21, 0xF8F8F2, 0xCFD0DC, 0xAEB2CC,
             0xFF79C6, 0xFF92D0, 0x21222C, 0x50FA7B, 0xF1FA8C, 0xFF7272, 0xBD93F9}),
    };
}

// Canvas and surface are both 0xFFFFFF by day, so a panel needs a border or shadow to stand out.
// At night the accent 0x2F5FE6 is deep enough to carry a white onAccent, and the much lighter
// 0x8CADFF serves as accentText on the near-black backgrounds.
ColorTheme makeInk() {
    return {
        .id = "ink",
        .name = "Ink",
        .kind = ColorTheme::Kind::Original,
        .summary = "Paper and ink: pure black and white, high contrast, one ink-blue accent.",
        .credit = std::nullopt,
        .light = ThemePalette::fromHex(
            "Ink Day",
            {0xFFFFFF, 0xFFFFFF, 0xF3F3F3, 0xF0F0F0, 0x000000, 0x383838, 0x4F4F4F,
             0x1D3FBF, 0x1D3FBF, 0xFFFFFF, kAbsent, kAbsent, kAbsent, kAbsent}),
        .dark = ThemePalette::fromHex(
            "Ink Night",
            {0x0A0A0A, 0x141414, 0x0F0F0F, 0x050505, 0xFFFFFF, 0xCFCFCF, 0xABABAB,
             0x2F5FE6, 0x8CADFF, 0xFFFFFF, kAbsent, kAbsent, kAbsent, kAbsent}),
    };
}

// The dark palette supplies only its ai colour, 0xB9A0FF, so three kAbsent entries have to precede
// it to keep it in the last position. The light palette borrows all four status colours.
ColorTheme makeSakura() {
    return {
        .id = "sakura",
        .name = "Sakura",
        .kind = ColorTheme::Kind::Original,
        .summary = "Cherry-blossom pinks on warm plum, soft and bright.",
        .credit = std::nullopt,
        .light = ThemePalette::fromHex(
            "Sakura Day",
            {0xFDF7F9, 0xFFFFFF, 0xF7ECF0, 0xF4E7EC, 0x2B1D23, 0x5E4650, 0x6B535E,
             0xB0164F, 0xA8154C, 0xFFFFFF, kAbsent, kAbsent, kAbsent, kAbsent}),
        .dark = ThemePalette::fromHex(
            "Sakura Night",
            {0x1C1719, 0x251E21, 0x181315, 0x140F11, 0xF6EEF1, 0xD8C5CC, 0xBBA5AE,
             0xF28FB0, 0xF5A3BF, 0x1C1719, kAbsent, kAbsent, kAbsent, 0xB9A0FF}),
    };
}

// Both palettes leave every status colour to the default theme, so a change to those default pairs
// reaches this theme too.
ColorTheme makeDune() {
    return {
        .id = "dune",
        .name = "Dune",
        .kind = ColorTheme::Kind::Original,
        .summary = "Desert sand and dusk, with an oasis-blue accent.",
        .credit = std::nullopt,
        .light = ThemePalette::fromHex(
            "Dune Day",
            {0xF7F1E6, 0xFFFAF1, 0xEFE6D6, 0xECE2D0, 0x2A241C, 0x574D3E, 0x665B4A,
             0x1F6A8E, 0x1D6588, 0xFFFFFF, kAbsent, kAbsent, kAbsent, kAbsent}),
        .dark = ThemePalette::fromHex(
            "Dune Dusk",
            {0x1D1A16, 0x26221D, 0x1A1714, 0x15120F, 0xF3ECE2, 0xD4C8B6, 0xB5A893,
             0x74B6D6, 0x8CC4DE, 0x15120F, kAbsent, kAbsent, kAbsent, kAbsent}),
    };
}

// The dark onAccent, 0x071012, is a value of its own, slightly darker than the inset 0x091113, so
// adjusting the inset does not carry over to labels on the accent.
ColorTheme makeLagoon() {
    return {
        .id = "lagoon",
        .name = "Lagoon",
        .kind = ColorTheme::Kind::Original,
        .summary = "Deep water and coral-free calm: teal on blue-green.",
        .credit = std::nullopt,
        .light = ThemePalette::fromHex(
            "Lagoon Day",
            {0xF2F8F8, 0xFFFFFF, 0xE6F0F0, 0xE1EDED, 0x102326, 0x3B5356, 0x4B6366,
             0x0A7272, 0x096B6B, 0xFFFFFF, kAbsent, kAbsent, kAbsent, kAbsent}),
        .dark = ThemePalette::fromHex(
            "Lagoon Night",
            {0x0F1A1C, 0x152326, 0x0C1517, 0x091113, 0xE6F2F2, 0xB5CCCC, 0x97B2B2,
             0x3CC7C0, 0x5FD6CF, 0x071012, kAbsent, kAbsent, kAbsent, kAbsent}),
    };
}

// As by day in other themes, the accentText 0x0A5CAD is a shade darker than the accent 0x0B62B8;
// at night it is lighter instead, 0x7DDCFF against 0x4FD1FF.
ColorTheme makeAurora() {
    return {
        .id = "aurora",
        .name = "Aurora",
        .kind = ColorTheme::Kind::Original,
        .summary = "A polar night sky with cyan light; a clear winter morning by day.",
        .credit = std::nullopt,
        .light = ThemePalette::fromHex(
            "Aurora Day",
            {0xF3F6FC, 0xFFFFFF, 0xE8EDF8, 0xE3E9F5, 0x111A33, 0x3E4865, 0x4F5977,
             0x0B62B8, 0x0A5CAD, 0xFFFFFF, kAbsent, kAbsent, kAbsent, kAbsent}),
        .dark = ThemePalette::fromHex(
            "Aurora Night",
            {0x0E1424, 0x151C30, 0x0B101D, 0x080C17, 0xE8ECF8, 0xB8C0D9, 0x9AA3BF,
             0x4FD1FF, 0x7DDCFF, 0x08101F, kAbsent, kAbsent, kAbsent, kAbsent}),
    };
}

// A builder has no effect until it is listed here, and its place in the list is its place in the
// catalogue. Ids must stay unique, since theme() returns the first match and a later duplicate
// could not be reached.
std::vector<ColorTheme> makeAll() {
    // The default theme is built once and copied in as the first element.
    return {
        kelvo(),
        makeOne(),
        makeSage(),
        makeNord(),
        makeSolarized(),
        makeGruvbox(),
        makeTokyoNight(),
        makeCatppuccin(),
        makeRosePine(),
        makeDracula(),
        makeInk(),
        makeSakura(),
        makeDune(),
        makeLagoon(),
        makeAurora(),
    };
}

}  // namespace

// The language makes initialisation of a local static happen once even when threads race.
// makeKelvo() must not call all() or theme(), since all() calls back into kelvo() and would
// re-enter this initialisation.
const ColorTheme& kelvo() {
    static const ColorTheme theme = makeKelvo();
    return theme;
}

// The first element is a copy, so it equals kelvo() but has another address; compare themes by id
// or value, not by pointer. The vector is const, so references to its elements stay valid.
const std::vector<ColorTheme>& all() {
    static const std::vector<ColorTheme> themes = makeAll();
    return themes;
}

const ColorTheme& theme(std::optional<std::string_view> id) {
    // An empty optional skips the scan. An empty string goes through it and matches nothing, as no
    // theme has an empty id, and so ends at the same fallback.
    if (id) {
        for (const ColorTheme& candidate : all()) {
            if (candidate.id == *id) return candidate;
        }
    }
    // An id stored for a theme that has since left the catalogue also lands here, as does a wrong
    // case such as "Nord" for "nord".
    return kelvo();
}

}  // namespace kelvo::color_themes
