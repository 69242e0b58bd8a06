#pragma once
// The security checks ask macOS tools about the system. This table answers
// each of those tool paths on Linux with a real program, an in-process
// equivalent, or nothing (the tool is absent here):
//
//   /usr/bin/fdesetup status          "/" on dm-crypt (absent without a block device)
//   .../socketfilterfw --getglobalstate   ufw or firewalld state (absent without either)
//   /usr/bin/crontab -l               /usr/bin/crontab
//   /usr/sbin/lsof ...                /usr/bin/lsof with the same arguments
//   /usr/bin/nettop ...               `ss -tinpH` bytes per process, in nettop's form
//   csrutil, spctl, systemextensionsctl, profiles: absent

#include <optional>
#include <string>
#include <vector>

#include "platform/security/tool_answer.h"

namespace kelvo::platform {

struct SystemToolContext {
    // Prefix for the files the equivalents read ("" is the live system).
    std::string root;
    ProgramRunner run;
};

std::optional<ToolAnswer> answer_system_tool(const std::string& tool_path, const std::vector<std::string>& args,
                                             double timeout, const SystemToolContext& context);

}  // namespace kelvo::platform
