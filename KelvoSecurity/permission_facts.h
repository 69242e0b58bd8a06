#pragma once
// What sandboxed apps are allowed, from the desktop portal's permission
// store, and where those apps are installed.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/security/portal_permissions.h"

namespace kelvo::security {

struct PermissionFacts {
    // None when there is no store to read (nothing sandboxed here, or the
    // store cannot be asked).
    std::function<std::optional<std::vector<platform::PortalGrant>>()> grants;
    // The installed app's folder, if any.
    std::function<std::optional<std::string>(const std::string& app)> appFolder;
};

}  // namespace kelvo::security
