#pragma once
// Album titles in the current locale's order, ignoring letter case (ICU
// collation at secondary strength). Internal to KelvoPhotos.

#include <string_view>

namespace kelvo::kit::photos {

// True when `a` sorts strictly before `b`.
bool titleAscending(std::string_view a, std::string_view b);

}  // namespace kelvo::kit::photos
