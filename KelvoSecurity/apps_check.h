#pragma once
// The apps area: every app bundle in the three application folders, judged
// by its code signature and whether it runs only on Intel.

#include <optional>
#include <string>
#include <vector>

#include "KelvoSecurity/finding.h"
#include "KelvoSecurity/security_environment.h"

namespace kelvo::security {

class AppsCheck {
public:
    // Lists the bundles and inspects them in parallel on the oneTBB pool.
    // Blocking; call it from a pool or background thread.
    static std::vector<Finding> run(const SecurityEnvironment& env);

    // The bundles, in folder then listing order.
    static std::vector<std::string> bundles(const SecurityEnvironment& env);

    // The finding for one ".app" folder.
    static Finding finding(const std::string& bundle, const SecurityEnvironment& env);
};

}  // namespace kelvo::security
