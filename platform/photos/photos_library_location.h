#pragma once
// Where the person's photo library lies: the path given (--library), else
// KELVO_PHOTOS_LIBRARY, else "Photos Library.photoslibrary" in the XDG
// Pictures folder (XDG_PICTURES_DIR of user-dirs.dirs, by default ~/Pictures).

#include <optional>
#include <string>

namespace kelvo::platform {

// None when no path is given and HOME is unset.
std::optional<std::string> photos_library_location(const std::optional<std::string>& given = std::nullopt);

// The XDG Pictures folder; none when HOME is unset.
std::optional<std::string> xdg_pictures_dir();

}  // namespace kelvo::platform
