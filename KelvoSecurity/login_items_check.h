#pragma once
// The "Runs at login" area: launch agents and daemons (and on Linux systemd
// units and autostart entries), scheduled jobs and system extensions.

#include <optional>
#include <string>
#include <vector>

#include "KelvoSecurity/finding.h"
#include "KelvoSecurity/launch_item.h"
#include "KelvoSecurity/security_environment.h"

namespace kelvo::security {

class LoginItemsCheck {
public:
    static std::vector<Finding> run(const SecurityEnvironment& env);

    // One launch property list; none when it is not a readable dictionary.
    static std::optional<LaunchItem> parse(const std::string& path, const std::string& scope);

    // The program among a job's arguments: the first, unless it is a shell
    // or "open" wrapper, then the last argument that is an absolute path.
    static std::optional<std::string> programFromArguments(const std::vector<std::string>& arguments);

    static Finding finding(const LaunchItem& item, const SecurityEnvironment& env);

    // The scheduled jobs finding for a crontab; none without jobs.
    static std::optional<Finding> cronFinding(const std::string& crontab);
    static std::vector<Finding> systemExtensionFindings(const std::vector<SystemExtension>& extensions);

private:
    // The finding for what the item's file says, before its size is weighed.
    static Finding readFinding(const LaunchItem& item, const SecurityEnvironment& env);
};

}  // namespace kelvo::security
