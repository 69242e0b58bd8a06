#pragma once
// Finds an agent's program where its installers put it. The search path of
// the environment is not consulted (an app started from the desktop has a
// short one), and nothing is cached: every call looks again. Qt-free.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::app::CLILocator {

// The folders tried in order before the nvm versions, for home folder `home`.
std::vector<std::filesystem::path> searchFolders(const std::filesystem::path& home);
// The full path of the first executable file named `name`: the folders
// above, then each "<home>/.nvm/versions/node/<entry>/bin" with the entries in
// descending plain text order; none when not found.
std::optional<std::string> path(std::string_view name, const std::filesystem::path& home);
// The same for the person's home folder ($HOME).
std::optional<std::string> path(std::string_view name);

}  // namespace kelvo::app::CLILocator
