#pragma once
// The six areas of a security check, in the order the scanner runs them.

#include <array>
#include <optional>
#include <string_view>

#include "engine/base/enum_names.h"

namespace kelvo::security {

enum class Area { settings, loginItems, apps, extensions, privacy, profiles };

inline constexpr std::array<Area, 6> kAllAreas = {Area::settings,   Area::loginItems, Area::apps,
                                                  Area::extensions, Area::privacy,    Area::profiles};

inline constexpr EnumNames<Area, 6> kAreaNames{{
    {Area::settings, "settings"},
    {Area::loginItems, "loginItems"},
    {Area::apps, "apps"},
    {Area::extensions, "extensions"},
    {Area::privacy, "privacy"},
    {Area::profiles, "profiles"},
}};

// The raw value: the case name ("settings", "loginItems", ...).
std::string_view rawValue(Area area);
std::string_view title(Area area);
// The system symbol image name.
std::string_view symbol(Area area);
// Exactly one of the six raw values (case-sensitive); nothing otherwise.
std::optional<Area> areaFromRaw(std::string_view raw);

}  // namespace kelvo::security
