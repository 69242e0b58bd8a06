/*
 * Builds palettes from the catalogue's hex values and feeds them into a hash. Both paths keep an
 * absent status colour distinct from a present one, because the token derivation fills the gap
 * later.
 */
#include "KelvoDesignTokens/theme_palette.h"

#include "engine/base/hash_mix.h"

namespace kelvo {

namespace {

RGBA opaque(std::uint32_t hex) { return RGBA::hex(hex, 1); }

// Keeps absence as absence; turning it into a default such as black would stop the derivation from
// borrowing.
std::optional<RGBA> opaque(std::optional<std::uint32_t> hex) {
    if (!hex) return std::nullopt;
    return RGBA::hex(*hex, 1);
}

void hashAppendOptional(std::size_t& seed, const std::optional<RGBA>& colour) {
    // Without the marker, red as success only and red as warning only would feed the same values
    // and collide.
    hash_mix(seed, std::size_t{colour.has_value()});
    if (colour) hashAppend(seed, *colour);
}

}  // namespace

ThemePalette ThemePalette::fromHex(std::string name, const Hex& c) {
    // Initialised by position, so this order must match the field order of ThemePalette.
    return {std::move(name),      opaque(c.canvas),  opaque(c.surface),    opaque(c.sidebar),
            opaque(c.inset),      opaque(c.text),    opaque(c.text2),      opaque(c.text3),
            opaque(c.accent),     opaque(c.accentText), opaque(c.onAccent), opaque(c.success),
            opaque(c.warning),    opaque(c.danger),  opaque(c.ai)};
}

void hashAppend(std::size_t& seed, const ThemePalette& palette) {
    hash_mix(seed, std::string_view{palette.name});
    for (const RGBA* colour : {&palette.canvas, &palette.surface, &palette.sidebar, &palette.inset,
                               &palette.text, &palette.text2, &palette.text3, &palette.accent,
                               &palette.accentText, &palette.onAccent}) {
        hashAppend(seed, *colour);
    }
    for (const std::optional<RGBA>* colour :
         {&palette.success, &palette.warning, &palette.danger, &palette.ai}) {
        hashAppendOptional(seed, *colour);
    }
}

}  // namespace kelvo
