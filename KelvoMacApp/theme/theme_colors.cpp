#include "KelvoMacApp/theme/theme_colors.h"

#include "KelvoDesignTokens/color_themes.h"

namespace kelvo::app {

ThemeColors::ThemeColors(const ColorTheme& theme) {
    ThemeTokens light = ColorThemes::tokens(theme, ThemeMode::Light);
    ThemeTokens dark = ColorThemes::tokens(theme, ThemeMode::Dark);
    for (std::size_t index = 0; index < kTokenCount; ++index) {
        auto member = themeTokenFields[index].member;
        colors[index] = DynamicColor::of(TokenPair{light.*member, dark.*member});
    }
}

}  // namespace kelvo::app
