#pragma once
// The 40 interface colours of one theme, each with its light and dark value.

#include <array>

#include "KelvoDesignTokens/color_theme.h"
#include "KelvoMacApp/theme/dynamic_color.h"
#include "KelvoMacApp/theme/theme_token.h"

namespace kelvo::app {

struct ThemeColors {
    // Derives the theme's tokens in both modes once.
    explicit ThemeColors(const ColorTheme& theme);

    const DynamicColor& operator[](Token token) const { return colors[static_cast<std::size_t>(token)]; }

    std::array<DynamicColor, kTokenCount> colors;
};

}  // namespace kelvo::app
