#pragma once
// The settings area: disk encryption, firewall, system protections,
// security updates, remote access and automatic login.

#include <vector>

#include "KelvoSecurity/finding.h"
#include "KelvoSecurity/security_environment.h"

namespace kelvo::security {

class SettingsCheck {
public:
    // One finding per protection the environment's facts could judge, in a
    // fixed order; a protection that is unknown here gives no finding.
    static std::vector<Finding> run(const SecurityEnvironment& env);
};

}  // namespace kelvo::security
