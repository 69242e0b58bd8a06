#pragma once
// The configuration profiles area.

#include <vector>

#include "KelvoSecurity/finding.h"
#include "KelvoSecurity/security_environment.h"

namespace kelvo::security {

class ProfilesCheck {
public:
    // One finding per installed profile, or "No configuration profiles".
    // A profiles tool that does not exist, or gives no answer, gives no finding.
    static std::vector<Finding> run(const SecurityEnvironment& env);
    // The findings for the tool's output (an answer was given).
    static std::vector<Finding> fromOutput(const std::string& output);
};

}  // namespace kelvo::security
