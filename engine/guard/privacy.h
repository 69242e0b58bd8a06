#pragma once
// Folders of the home folder that the system guards unless the application has
// Full Disk Access; scans are handed them as locked locations.

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::privacy {

// The home folder joined with each of the 34 locked locations, in fixed order.
std::vector<std::string> locked_locations(std::string_view home);

}  // namespace kelvo::privacy
