#pragma once
// Locations the finders must not open, such as folders that need Full Disk
// Access while it is not granted.

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::maccore {

// True when `path` equals an entry of `skip` or lies below one (begins with
// the entry followed by "/"). Comparison is exact.
bool isLocked(std::string_view path, const std::vector<std::string>& skip);

}  // namespace kelvo::maccore
