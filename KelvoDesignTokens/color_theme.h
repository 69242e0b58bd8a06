#pragma once
// A colour theme: its identity, where it comes from, and a palette for each
// mode. `id` is what the app stores to remember the choice; identity and
// equality are separate (two themes with one id may still differ).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "KelvoDesignTokens/theme_mode.h"
#include "KelvoDesignTokens/theme_palette.h"
#include "engine/base/enum_names.h"

namespace kelvo {

struct ColorTheme {
    enum class Kind {
        Default,   // "default": the built-in default theme
        Familiar,  // "familiar": an adaptation of a widely known scheme, with a credit
        Original,  // "original": a theme of this product's own
    };

    // The source of an adapted colour scheme.
    struct Credit {
        std::string source;   // the scheme the theme adapts
        std::string url;      // that scheme's home page
        std::string licence;  // such as "MIT"

        bool operator==(const Credit&) const = default;
    };

    std::string id;       // lower-case words joined by hyphens, such as "tokyo-night"
    std::string name;     // display name
    Kind kind;
    std::string summary;  // one sentence describing the theme
    std::optional<Credit> credit;
    ThemePalette light;
    ThemePalette dark;

    const ThemePalette& palette(ThemeMode mode) const {
        return mode == ThemeMode::Dark ? dark : light;
    }

    // The words naming the two modes in the theme picker: the theme's name
    // when both palettes share one name, else "Light name · Dark name".
    std::string modesLabel() const;

    bool operator==(const ColorTheme&) const = default;
};

inline constexpr EnumNames<ColorTheme::Kind, 3> kColorThemeKindNames{{
    {ColorTheme::Kind::Default, "default"},
    {ColorTheme::Kind::Familiar, "familiar"},
    {ColorTheme::Kind::Original, "original"},
}};

// "default", "familiar" or "original".
std::string_view rawValue(ColorTheme::Kind kind);

// The kind of exactly one of the raw strings; anything else gives none.
std::optional<ColorTheme::Kind> colorThemeKindFromRaw(std::string_view raw);

void hashAppend(std::size_t& seed, const ColorTheme::Credit& credit);

// Feeds id, name, the kind's raw value, summary, the credit (marker, then its
// strings), the light palette and the dark palette.
void hashAppend(std::size_t& seed, const ColorTheme& theme);

}  // namespace kelvo

template <>
struct std::hash<kelvo::ColorTheme::Kind> {
    std::size_t operator()(kelvo::ColorTheme::Kind kind) const {
        return std::hash<std::string_view>{}(kelvo::rawValue(kind));
    }
};

template <>
struct std::hash<kelvo::ColorTheme::Credit> {
    std::size_t operator()(const kelvo::ColorTheme::Credit& credit) const {
        std::size_t seed = 0;
        kelvo::hashAppend(seed, credit);
        return seed;
    }
};

template <>
struct std::hash<kelvo::ColorTheme> {
    std::size_t operator()(const kelvo::ColorTheme& theme) const {
        std::size_t seed = 0;
        kelvo::hashAppend(seed, theme);
        return seed;
    }
};
