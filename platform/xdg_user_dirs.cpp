/*
 * Finds a folder by scanning user-dirs.dirs for the key, taking the first line with a usable path,
 * and otherwise builds the path from home and the fallback name.
 */
#include "platform/xdg_user_dirs.h"

#include <fstream>

namespace kelvo::platform {

std::optional<std::string> configured_user_dir(const std::string& home, const std::string& config_home,
                                               std::string_view key) {
    std::ifstream file(config_home + "/user-dirs.dirs");
    const std::string prefix = std::string(key) + "=\"";
    for (std::string line; std::getline(file, line);) {
        // The prefix includes the opening quote, so the extra byte ensures that the closing quote
        // is a different one.
        if (!line.starts_with(prefix) || line.size() < prefix.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        // Cuts the five characters of "$HOME" and keeps the slash, so "$HOME/Downloads" becomes
        // home + "/Downloads".
        if (value.starts_with("$HOME/")) return home + value.substr(5);
        if (value.starts_with("/")) return value;
    }
    return std::nullopt;
}

std::string xdg_user_dir(const std::string& home, const std::string& config_home, std::string_view key,
                         std::string_view fallback) {
    if (auto configured = configured_user_dir(home, config_home, key)) return *configured;
    return home + "/" + std::string(fallback);
}

}  // namespace kelvo::platform
