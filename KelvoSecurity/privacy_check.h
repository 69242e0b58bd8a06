#pragma once
// The privacy permissions area: apps allowed Full Disk Access, Accessibility,
// screen recording, input monitoring, the camera, the microphone or sending
// keystrokes, from the user's and the system's permission databases.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "KelvoSecurity/finding.h"
#include "KelvoSecurity/security_environment.h"

namespace kelvo::security {

class PrivacyCheck {
public:
    // None when neither database could be opened and queried.
    static std::optional<std::vector<Finding>> run(const SecurityEnvironment& env);

    // service identifier -> (label, System Settings anchor)
    static const std::map<std::string, std::pair<std::string, std::string>>& services();
    static const std::set<std::string>& sensitive();

    // The SQLite URI that opens `path` read-only and immutable, the path
    // percent-encoded so that "?", "#" and "%" in it cannot open another file.
    static std::string databaseURI(const std::string& path);
};

}  // namespace kelvo::security
