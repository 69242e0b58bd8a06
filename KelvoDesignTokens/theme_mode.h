#pragma once
// The two appearance modes. Stored and compared by their raw strings.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/base/enum_names.h"

namespace kelvo {

enum class ThemeMode { Light, Dark };

inline constexpr std::array<ThemeMode, 2> kAllThemeModes{ThemeMode::Light, ThemeMode::Dark};
inline constexpr EnumNames<ThemeMode, 2> kThemeModeNames{{{ThemeMode::Light, "light"}, {ThemeMode::Dark, "dark"}}};

// "light" or "dark".
std::string_view rawValue(ThemeMode mode);

// The mode of exactly "light" or "dark"; any other text (another letter case
// included) gives none.
std::optional<ThemeMode> themeModeFromRaw(std::string_view raw);

}  // namespace kelvo

template <>
struct std::hash<kelvo::ThemeMode> {
    std::size_t operator()(kelvo::ThemeMode mode) const {
        return std::hash<std::string_view>{}(kelvo::rawValue(mode));
    }
};
