/*
 * Answers two questions about a process straight from its /proc entry, looked up afresh at each
 * call with nothing cached.
 */
#include "platform/security/process_facts.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace kelvo::platform {

std::optional<std::string> process_executable(pid_t pid) {
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char buffer[4096];
    ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    // readlink adds no terminating zero and cuts a long target silently, so a result that fills
    // the whole buffer may be incomplete and is refused.
    if (n < 1 || static_cast<std::size_t>(n) >= sizeof buffer) return std::nullopt;
    std::string path(buffer, static_cast<std::size_t>(n));
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
    return path;
}

std::optional<uid_t> process_real_uid(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("Uid:")) continue;
        std::istringstream fields(line.substr(4));
        long long uid = -1;
        // The real id comes first on the line, before the effective one.
        if (fields >> uid && uid >= 0) return static_cast<uid_t>(uid);
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace kelvo::platform
