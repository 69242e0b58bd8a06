#pragma once
// System facts given to the harness in a JSON file, in place of the system's
// answers: a fixture for what this machine cannot show (configuration
// profiles, system extensions) or should not be changed to show.
//
//   {"diskEncryption": "on", "firewall": "off", "systemIntegrity": "unknown",
//    "appAssessment": "on", "securityUpdates": "off", "autologinUser": "guest",
//    "crontab": "0 * * * * job\n", "configurationProfiles": ["com.corp.vpn"],
//    "systemExtensions": [{"teamID": "T", "bundleID": "b", "version": "1", "name": "N"}]}
//
// A key left out keeps the system's answer; null is "the system cannot tell".

#include <expected>
#include <string>

#include "KelvoSecurity/system_facts.h"

namespace kelvo::security {

std::expected<SystemFacts, std::string> withFactsFile(SystemFacts facts, const std::string& path);

}  // namespace kelvo::security
