#pragma once
// Whether a path is, or lies inside, one of the folders that need Full Disk
// Access (whole path components, so "/a/bc" is not inside "/a/b").

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/path_components.h"

namespace kelvo::cleanup {

inline bool lies_in_any(std::string_view p, const std::vector<std::string>& folders) {
    for (const auto& folder : folders) {
        if (path::starts_with(p, folder)) return true;
    }
    return false;
}

}  // namespace kelvo::cleanup
