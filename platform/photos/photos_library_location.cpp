/*
 * Picks the photo library's path from the first source that yields one, so a path given by the
 * caller wins before the environment is read.
 */
#include "platform/photos/photos_library_location.h"

#include "platform/app_support.h"
#include "platform/xdg_user_dirs.h"

namespace kelvo::platform {

std::optional<std::string> xdg_pictures_dir() {
    auto home = environment_value("HOME");
    if (!home) return std::nullopt;
    auto config = environment_value("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset, as the XDG base directory rules ask; with
    // HOME=/home/a the folder is then /home/a/.config.
    if (!config || config->front() != '/') config = *home + "/.config";
    return xdg_user_dir(*home, *config, "XDG_PICTURES_DIR", "Pictures");
}

std::optional<std::string> photos_library_location(const std::optional<std::string>& given) {
    if (given && !given->empty()) return given;
    if (auto fromEnv = environment_value("KELVO_PHOTOS_LIBRARY")) return fromEnv;
    auto pictures = xdg_pictures_dir();
    if (!pictures) return std::nullopt;
    return *pictures + "/Photos Library.photoslibrary";
}

}  // namespace kelvo::platform
