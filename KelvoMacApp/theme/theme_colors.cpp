/*
 * Builds a theme's colour table by deriving its light and dark token sets and pairing them field
 * by field.
 */
#include "KelvoMacApp/theme/theme_colors.h"

#include "KelvoDesignTokens/color_themes.h"

namespace kelvo::app {

ThemeColors::ThemeColors(const ColorTheme& theme) {
    ThemeTokens light = color_themes::tokens(theme, ThemeMode::Light);
    ThemeTokens dark = color_themes::tokens(theme, ThemeMode::Dark);
    for (std::size_t index = 0; index < kTokenCount; ++index) {
        // Lookup casts a Token to an index, so kThemeTokenFields must list the fields in Token
        // order.
        auto member = kThemeTokenFields[index].member;
        colors[index] = DynamicColor::of(TokenPair{light.*member, dark.*member});
    }
}

}  // namespace kelvo::app
