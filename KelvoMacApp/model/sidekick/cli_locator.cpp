/*
 * Tries a fixed list of install folders for the named program, then the node versions nvm keeps
 * under the home folder, and returns the first regular file this user may execute. The form
 * without a home folder only works one out and hands it to the other form.
 */
#include "KelvoMacApp/model/sidekick/cli_locator.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace kelvo::app::CLILocator {

namespace fs = std::filesystem;

namespace {

bool isExecutableFile(const fs::path& candidate) {
    struct stat info {};
    // stat follows symbolic links, so a linked program counts. The regular-file test is needed
    // because X_OK also succeeds for a folder that may be entered.
    return ::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0;
}

fs::path homeFolder() {
    // An empty HOME counts as unset, and the account database is asked instead.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return {};
}

}  // namespace

std::vector<fs::path> searchFolders(const fs::path& home) {
    return {
        home / ".local/bin",
        "/home/linuxbrew/.linuxbrew/bin",  // Homebrew's place on Linux
        "/usr/local/bin",
        "/usr/bin",  // the distribution's packages
        home / ".claude/local",
        home / ".opencode/bin",
        home / ".npm-global/bin",
        home / ".bun/bin",
        home / ".antigravity/bin",
        home / ".codex/bin",
    };
}

std::optional<std::string> path(std::string_view name, const fs::path& home) {
    for (const fs::path& folder : searchFolders(home)) {
        fs::path candidate = folder / name;
        if (isExecutableFile(candidate)) return candidate.string();
    }
    std::vector<std::string> versions;
    std::error_code error;
    // A missing or unreadable nvm folder sets the error, so the loop is skipped and nothing is
    // thrown.
    for (fs::directory_iterator it(home / ".nvm/versions/node", error), end; !error && it != end; it.increment(error))
        versions.push_back(it->path().filename().string());
    // Plain text order, last first: "v9.11.2" is tried before "v20.10.0".
    std::sort(versions.begin(), versions.end());
    for (auto version = versions.rbegin(); version != versions.rend(); ++version) {
        fs::path candidate = home / ".nvm/versions/node" / *version / "bin" / name;
        if (isExecutableFile(candidate)) return candidate.string();
    }
    return std::nullopt;
}

std::optional<std::string> path(std::string_view name) { return path(name, homeFolder()); }

}  // namespace kelvo::app::CLILocator
