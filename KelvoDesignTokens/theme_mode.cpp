#include "KelvoDesignTokens/theme_mode.h"

namespace kelvo {

std::string_view rawValue(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::Light: return "light";
        case ThemeMode::Dark: return "dark";
    }
    return "light";
}

std::optional<ThemeMode> themeModeFromRaw(std::string_view raw) {
    for (const ThemeMode mode : kAllThemeModes) {
        if (rawValue(mode) == raw) return mode;
    }
    return std::nullopt;
}

}  // namespace kelvo
