#pragma once
// The browser extensions area: the extensions of the Chromium browsers and
// Firefox in the person's configuration folders, judged by their permissions.

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "KelvoSecurity/extension_info.h"
#include "KelvoSecurity/finding.h"
#include "KelvoSecurity/security_environment.h"

namespace kelvo::security {

class ExtensionsCheck {
public:
    static std::vector<Finding> run(const SecurityEnvironment& env);

    // One Chromium extension version folder; none when its manifest cannot be
    // read or its name stays an unresolved message key.
    static std::optional<ExtensionInfo> chromiumExtension(const std::string& browser, const std::string& id,
                                                          const std::string& dir);
    // The extensions of every Firefox profile in `profilesFolder`.
    static std::vector<ExtensionInfo> firefox(const std::string& profilesFolder);
    static std::pair<Severity, std::string> assess(const std::vector<std::string>& permissions);

    static const std::set<std::string>& allSites();
    static const std::set<std::string>& powerful();
};

}  // namespace kelvo::security
