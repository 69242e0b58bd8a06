#pragma once
// Whether the host firewall is on: ufw's configured state, else firewalld's
// running state; none when neither is installed.

#include <optional>
#include <string>

#include "platform/security/tool_answer.h"

namespace kelvo::platform {

std::optional<bool> host_firewall_enabled(const std::string& root, const ProgramRunner& run);

}  // namespace kelvo::platform
