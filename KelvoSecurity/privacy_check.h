#pragma once
// The privacy permissions area: sandboxed apps allowed the camera, the
// microphone, the location, screenshots, screen recording, remote control or
// running in the background, from the desktop portal's permission store.
// Apps outside a sandbox ask for none of these, so they never appear.

#include <optional>
#include <string_view>
#include <vector>

#include "KelvoSecurity/finding.h"
#include "KelvoSecurity/security_environment.h"

namespace kelvo::security {

class PrivacyCheck {
public:
    // None when there is no permission store to read; otherwise one finding
    // per grant, in the store's order.
    static std::optional<std::vector<Finding>> run(const SecurityEnvironment& env);

    struct Service {
        std::string_view key;     // in the finding's id
        std::string_view label;   // shown in titles and facts
        std::string_view anchor;  // of the privacy settings address
        bool sensitive;           // powerful enough to be worth a look from an unvouched app
    };
    static const Service& service(platform::PortalPermission permission);
};

}  // namespace kelvo::security
