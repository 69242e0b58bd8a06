#pragma once
// The six categories of the smart clean report, with their ids, tab titles
// and one-line explanations (localised from KelvoAnalysis' bundle; English
// is the key and the fallback).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "KelvoKit/KelvoCore/export.h"
#include "engine/base/enum_names.h"

namespace kelvo::kit {

enum class SmartCategory { similar, duplicates, screenshots, blurry, largeVideos, livePhotos };

namespace smart_category {
inline constexpr std::array<SmartCategory, 6> allCases{SmartCategory::similar,     SmartCategory::duplicates,
                                                       SmartCategory::screenshots, SmartCategory::blurry,
                                                       SmartCategory::largeVideos, SmartCategory::livePhotos};
// The categories the photos page shows as tabs, in order.
inline constexpr std::array<SmartCategory, 5> shown{SmartCategory::duplicates, SmartCategory::similar,
                                                    SmartCategory::screenshots, SmartCategory::blurry,
                                                    SmartCategory::largeVideos};

inline constexpr EnumNames<SmartCategory, 6> names{{
    {SmartCategory::similar, "similar"},
    {SmartCategory::duplicates, "duplicates"},
    {SmartCategory::screenshots, "screenshots"},
    {SmartCategory::blurry, "blurry"},
    {SmartCategory::largeVideos, "largeVideos"},
    {SmartCategory::livePhotos, "livePhotos"},
}};

// The case name: "similar", "duplicates", ..., "livePhotos".
KELVOKIT_API std::string_view id(SmartCategory category);
// The case whose id is `text` exactly; none for any other text.
KELVOKIT_API std::optional<SmartCategory> fromRawValue(std::string_view text);
KELVOKIT_API std::string title(SmartCategory category);
KELVOKIT_API std::string explanation(SmartCategory category);
}  // namespace smart_category

}  // namespace kelvo::kit

template <>
struct std::hash<kelvo::kit::SmartCategory> {
    std::size_t operator()(kelvo::kit::SmartCategory c) const noexcept {
        return std::hash<std::string_view>{}(kelvo::kit::smart_category::id(c));
    }
};
