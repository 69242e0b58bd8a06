#pragma once
// The person's well-known folders (Pictures, Downloads, Desktop, …) as
// xdg-user-dirs writes them to $XDG_CONFIG_HOME/user-dirs.dirs: lines such as
// XDG_DOWNLOAD_DIR="$HOME/Downloads", a quoted "$HOME/…" or absolute path.

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::platform {

// The folder user-dirs.dirs in `config_home` gives for `key` (as
// "XDG_DOWNLOAD_DIR"), with "$HOME" read as `home`; none when the file is
// missing or names no usable path for the key.
std::optional<std::string> configured_user_dir(const std::string& home, const std::string& config_home,
                                               std::string_view key);

// That folder, else `home` + "/" + `fallback` (as "Downloads").
std::string xdg_user_dir(const std::string& home, const std::string& config_home, std::string_view key,
                         std::string_view fallback);

}  // namespace kelvo::platform
