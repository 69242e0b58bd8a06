#pragma once
// One design token's colour in light mode and in dark mode.

#include <cstdint>

#include "KelvoDesignTokens/rgba.h"
#include "KelvoDesignTokens/theme_mode.h"

namespace kelvo {

struct TokenPair {
    RGBA light;
    RGBA dark;

    // Two opaque colours from 0xRRGGBB values.
    static constexpr TokenPair hex(std::uint32_t light, std::uint32_t dark) {
        return {RGBA::hex(light, 1), RGBA::hex(dark, 1)};
    }

    // The same colour in both modes.
    static constexpr TokenPair both(RGBA colour) { return {colour, colour}; }

    // A translucent neutral: black at alpha `light` in light mode, white at
    // alpha `dark` in dark mode. Hairlines and neutral fills are made this way.
    static constexpr TokenPair ink(double light, double dark) {
        return {RGBA{0, 0, 0, light}, RGBA{1, 1, 1, dark}};
    }

    // The colour used in `mode`.
    constexpr RGBA in(ThemeMode mode) const { return mode == ThemeMode::Dark ? dark : light; }

    constexpr bool operator==(const TokenPair&) const = default;
};

// Feeds light's four channels, then dark's.
inline void hashAppend(std::size_t& seed, const TokenPair& pair) {
    hashAppend(seed, pair.light);
    hashAppend(seed, pair.dark);
}

}  // namespace kelvo

template <>
struct std::hash<kelvo::TokenPair> {
    std::size_t operator()(const kelvo::TokenPair& pair) const {
        std::size_t seed = 0;
        kelvo::hashAppend(seed, pair);
        return seed;
    }
};
