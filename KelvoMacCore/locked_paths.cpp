/*
 * Tests a path against each skip entry by whole path components; an empty list locks nothing.
 */
#include "KelvoMacCore/locked_paths.h"

#include <algorithm>

#include "KelvoMacCore/same_or_below.h"

namespace kelvo::maccore {

bool isLocked(std::string_view path, const std::vector<std::string>& skip) {
    return std::any_of(skip.begin(), skip.end(),
                       [&](const std::string& entry) { return isSameOrBelow(path, entry, '/'); });
}

}  // namespace kelvo::maccore
