#pragma once
// The user a display manager logs in automatically: GDM, LightDM or SDDM.

#include <optional>
#include <string>

namespace kelvo::platform {

// The user name, or none when no display manager is set to log in on its own.
std::optional<std::string> autologin_user(const std::string& root);

}  // namespace kelvo::platform
