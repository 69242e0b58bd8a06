#include "KelvoMacCore/locked_paths.h"

#include <algorithm>

namespace kelvo::maccore {

bool isLocked(std::string_view path, const std::vector<std::string>& skip) {
    return std::any_of(skip.begin(), skip.end(), [&](const std::string& entry) {
        if (path == entry) return true;
        return path.size() > entry.size() && path.starts_with(entry) && path[entry.size()] == '/';
    });
}

}  // namespace kelvo::maccore
