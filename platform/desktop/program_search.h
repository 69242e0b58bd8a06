#pragma once
// Finding an installed program by name the way a shell does.

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::platform {

// The first executable regular file called `name` in the folders of
// `search_path` (colon-separated, as $PATH); none for a name with a slash or
// when no folder holds one.
std::optional<std::string> find_program(std::string_view name, std::string_view search_path);

// find_program over this process's $PATH.
std::optional<std::string> find_program_on_path(std::string_view name);

}  // namespace kelvo::platform
