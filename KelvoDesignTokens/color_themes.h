#pragma once
// The catalogue of colour themes a person can choose from, and the functions
// that turn a theme into legible interface colours.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "KelvoDesignTokens/color_theme.h"
#include "KelvoDesignTokens/rgba.h"
#include "KelvoDesignTokens/theme_mode.h"
#include "KelvoDesignTokens/theme_tokens.h"

namespace kelvo::color_themes {

// The id of the default theme, and what every failed lookup falls back to.
inline constexpr std::string_view defaultID = "kelvo";

// The default theme; built once on first use, safe to race on.
const ColorTheme& kelvo();

// All fifteen themes in catalogue order; the first is kelvo().
const std::vector<ColorTheme>& all();

// The theme whose id equals `id` exactly (case-sensitive), else kelvo(). None
// matches nothing.
const ColorTheme& theme(std::optional<std::string_view> id);

// The 40 interface colours of `theme` in `mode`. A theme whose id is "kelvo"
// gets the fixed default palette whatever its stored palettes hold; any other
// is derived from its palette, with text-like colours repaired to read at 4.5.
ThemeTokens tokens(const ColorTheme& theme, ThemeMode mode);

// Contrast repair: tests `colour` against each of `backgrounds` in order; at
// the first one on which its WCAG contrast is below `minimum` it moves 15% of
// the way toward `toward` (alpha too) and starts over. Returns the colour as
// soon as no background fails, or after the 24th move without testing again,
// legible or not. An empty list returns the colour unchanged, and a ratio that
// is not a number does not count as a failure.
RGBA readable(RGBA colour, std::span<const RGBA> backgrounds, RGBA toward, double minimum);

}  // namespace kelvo::color_themes
