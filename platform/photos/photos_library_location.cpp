#include "platform/photos/photos_library_location.h"

#include <fstream>

#include "platform/app_support.h"

namespace kelvo::platform {

namespace {

// XDG_PICTURES_DIR from user-dirs.dirs: a quoted "$HOME/..." or absolute path.
std::optional<std::string> configuredPictures(const std::string& home) {
    auto config = environment_value("XDG_CONFIG_HOME");
    if (!config || config->front() != '/') config = home + "/.config";
    std::ifstream file(*config + "/user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.starts_with("$HOME/")) return home + value.substr(5);
        if (value.starts_with("/")) return value;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> xdg_pictures_dir() {
    auto home = environment_value("HOME");
    if (!home) return std::nullopt;
    if (auto configured = configuredPictures(*home)) return configured;
    return *home + "/Pictures";
}

std::optional<std::string> photos_library_location(const std::optional<std::string>& given) {
    if (given && !given->empty()) return given;
    if (auto fromEnv = environment_value("KELVO_PHOTOS_LIBRARY")) return fromEnv;
    auto pictures = xdg_pictures_dir();
    if (!pictures) return std::nullopt;
    return *pictures + "/Photos Library.photoslibrary";
}

}  // namespace kelvo::platform
