#pragma once
// The report and network entries as JSON for the acceptance harness: the
// field names of the records, enumerations by case name, absent values null,
// a settings action by its pane's plain name.

#include <nlohmann/json.hpp>

#include <vector>

#include "KelvoSecurity/app_network.h"
#include "KelvoSecurity/security_report.h"

namespace kelvo::security {

nlohmann::json toJson(const SecurityReport& report);
nlohmann::json toJson(const std::vector<AppNetwork>& entries);
nlohmann::json toJson(const SignatureKind& kind);

}  // namespace kelvo::security
