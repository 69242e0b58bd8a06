#pragma once
// Where the person's application data lives. On this system the Application
// Support folder is $XDG_DATA_HOME, by default ~/.local/share.

#include <optional>
#include <string>

namespace kelvo::platform {

// The value of an environment variable; none when it is unset or empty.
std::optional<std::string> environment_value(const char* name);

// The Application Support folder, from XDG_DATA_HOME (when set to an absolute
// path) or HOME; none when neither gives one.
std::optional<std::string> application_support_dir();

// Kelvo's data folder inside it: ".../Kelvo". Shared by the app and the tool.
std::optional<std::string> kelvo_data_dir();

}  // namespace kelvo::platform
