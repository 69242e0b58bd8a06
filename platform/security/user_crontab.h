#pragma once
// The person's crontab, as `crontab -l` lists it.

#include <optional>
#include <string>

#include "platform/security/tool_answer.h"

namespace kelvo::platform {

// None when crontab is not installed, the person has no crontab or it cannot
// be listed.
std::optional<std::string> user_crontab(const ProgramRunner& run, double timeout);

}  // namespace kelvo::platform
