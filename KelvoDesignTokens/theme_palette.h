#pragma once
// The small palette of brand colours that describes one mode of one theme;
// the interface's 40 colours are derived from it. Palettes are always opaque.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "KelvoDesignTokens/rgba.h"

namespace kelvo {

struct ThemePalette {
    // The 0xRRGGBB form the catalogue is written in. An absent status colour
    // is left absent; the token derivation then borrows the default theme's.
    struct Hex {
        std::uint32_t canvas, surface, sidebar, inset, text, text2, text3, accent, accentText,
            onAccent;
        std::optional<std::uint32_t> success, warning, danger, ai;
    };

    std::string name;  // display name, such as "Kelvo Light"
    RGBA canvas;
    RGBA surface;
    RGBA sidebar;
    RGBA inset;
    RGBA text;
    RGBA text2;
    RGBA text3;
    RGBA accent;
    RGBA accentText;
    RGBA onAccent;
    std::optional<RGBA> success;
    std::optional<RGBA> warning;
    std::optional<RGBA> danger;
    std::optional<RGBA> ai;

    // Every colour made opaque with RGBA::hex(_, 1); top bytes are ignored.
    static ThemePalette fromHex(std::string name, const Hex& colours);

    // Memberwise in field order; absent equals only absent.
    bool operator==(const ThemePalette&) const = default;
};

// Feeds the name, each required colour, then for each optional colour a
// present/absent marker followed by its channels when present.
void hashAppend(std::size_t& seed, const ThemePalette& palette);

}  // namespace kelvo

template <>
struct std::hash<kelvo::ThemePalette> {
    std::size_t operator()(const kelvo::ThemePalette& palette) const {
        std::size_t seed = 0;
        kelvo::hashAppend(seed, palette);
        return seed;
    }
};
