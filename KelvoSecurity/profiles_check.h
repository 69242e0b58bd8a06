#pragma once
// The configuration profiles area.

#include <vector>

#include "KelvoSecurity/finding.h"
#include "KelvoSecurity/security_environment.h"

namespace kelvo::security {

class ProfilesCheck {
public:
    // One finding per installed profile, or "No configuration profiles".
    // A system that cannot tell gives no finding.
    static std::vector<Finding> run(const SecurityEnvironment& env);
    // The findings for the installed profiles' identifiers.
    static std::vector<Finding> fromProfiles(const std::vector<std::string>& identifiers);
};

}  // namespace kelvo::security
