/*
 * Both conversions read one name table, so they cannot disagree about the spelling.
 */
#include "KelvoDesignTokens/theme_mode.h"

namespace kelvo {

std::string_view rawValue(ThemeMode mode) { return enumName(kThemeModeNames, mode); }

std::optional<ThemeMode> themeModeFromRaw(std::string_view raw) { return enumFromName(kThemeModeNames, raw); }

}  // namespace kelvo
