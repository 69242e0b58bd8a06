/*
 * Finds the rules folder relative to the running executable through Linux's /proc/self/exe link.
 */
#include "cli/rules_folder.h"

#include <unistd.h>

#include <climits>

namespace kelvo::cli {

std::string default_rules_folder() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink cuts a long path without an error, so a completely filled buffer counts as a
    // failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return "rules";
    const std::string executable(buffer, static_cast<std::size_t>(n));
    const auto slash = executable.find_last_of('/');
    if (slash == std::string::npos) return "rules";
    // An executable "/kelvo" gives "/../Resources/rules", without a doubled slash.
    const std::string folder = slash == 0 ? "/" : executable.substr(0, slash);
    return folder + (folder.ends_with('/') ? "" : "/") + "../Resources/rules";
}

}  // namespace kelvo::cli
