#pragma once
// The Mac settings area: disk encryption, firewall, system protections,
// security updates, malware definitions, remote access and automatic login.

#include <vector>

#include "KelvoSecurity/finding.h"
#include "KelvoSecurity/security_environment.h"

namespace kelvo::security {

class SettingsCheck {
public:
    // One finding per protection it could judge, in a fixed order. A tool that
    // does not exist here, and a settings source that cannot be read, give no
    // finding; a tool that fails or gives no answer counts as "off".
    static std::vector<Finding> run(const SecurityEnvironment& env);
};

}  // namespace kelvo::security
