#pragma once
// The folder and last name of a path, by its text alone.

#include <string>

namespace kelvo::platform {

// "." for a bare name, "/" for a name right under the root.
inline std::string dir_name(const std::string& p) {
    const auto slash = p.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

inline std::string base_name(const std::string& p) {
    const auto slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace kelvo::platform
