#pragma once
// What a finding's settings action is about, in plain words, for the
// harness's output: the actions carry the app's pane addresses, which mean
// nothing to a reader of the report.

#include <string>
#include <string_view>

namespace kelvo::security {

// "disk encryption", "firewall", "privacy", "login items", "security updates",
// "sharing", "profiles" or "users"; an address of no known pane comes back
// as it is.
std::string settingsPaneName(std::string_view address);

}  // namespace kelvo::security
