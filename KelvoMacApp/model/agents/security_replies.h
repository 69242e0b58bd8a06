#pragma once
// The replies of the security, malware and network tools, built from what
// the model holds: plain functions of their inputs.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KelvoMCP/json.h"
#include "KelvoSecurity/app_network.h"
#include "KelvoSecurity/security_report.h"
#include "engine-interface/KelvoEngine/malware_records.h"

namespace kelvo::app {

// "ok", "info", "worth_a_look", "needs_attention": KelvoSecurity's label in
// lower case, its words joined by "_".
std::string severityText(security::Severity severity);
// "Computer settings", "Runs at login", …: KelvoSecurity's title of the area
// as this system shows it; a finding's area and a key of "not_checked".
std::string areaLabel(security::Area area);

// The counts cover every finding; the list holds those of review and
// attention (all with `includeOk`), most severe first, stable.
mcp::JSON securityReply(const security::SecurityReport& report, bool includeOk);
mcp::JSON malwareReply(const client::MalwareScanResult& result, const std::optional<client::RulesInfo>& rules);
// The first 80 apps that pass the system filter, in the given order, each
// with at most 10 remote hosts named through `hostNames`.
mcp::JSON networkReply(const std::vector<security::AppNetwork>& apps,
                       const std::map<std::string, std::string>& hostNames, bool includeSystem,
                       const std::string& ownBundlePath);

}  // namespace kelvo::app
