/*
 * Splits the search path at its colons and tries the folders in order, so an earlier folder wins
 * over a later one. A candidate counts when it is a regular file, links followed, that this
 * process may execute.
 */
#include "platform/desktop/program_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace kelvo::platform {

std::optional<std::string> find_program(std::string_view name, std::string_view search_path) {
    if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    for (std::size_t start = 0; start <= search_path.size();) {
        std::size_t end = search_path.find(':', start);
        // The last folder has no colon after it; end + 1 then exceeds the size and ends the loop.
        if (end == std::string_view::npos) end = search_path.size();
        std::string_view folder = search_path.substr(start, end - start);
        start = end + 1;
        if (folder.empty()) continue;  // the current folder is never searched
        std::string candidate = std::string(folder) + "/" + std::string(name);
        struct stat info {};
        // Folders usually carry the execute bit too, so access() alone would accept a directory of
        // that name.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> find_program_on_path(std::string_view name) {
    const char* path = std::getenv("PATH");
    return find_program(name, path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
}

}  // namespace kelvo::platform
