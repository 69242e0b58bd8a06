/*
 * Turns a macOS tool path into an answer that Linux can give, comparing the path exactly and
 * trying one branch after another. Two branches build a fixed sentence from an in-process check;
 * the others run a real program through context.run with the caller's timeout. A check that cannot
 * tell, a program that is not executable and an unmatched path all end in nullopt, which is
 * distinct from an answer with a failing status.
 */
#include "platform/security/system_tools.h"

#include <unistd.h>

#include "platform/security/disk_encryption.h"
#include "platform/security/host_firewall.h"
#include "platform/security/ss_traffic.h"

namespace kelvo::platform {

namespace {

// Real programs run from the live system whatever the root: the root only
// relocates the files that the in-process equivalents read.
std::optional<std::string> first_executable(std::initializer_list<const char*> paths) {
    for (const char* p : paths)
        if (::access(p, X_OK) == 0) return std::string(p);
    return std::nullopt;
}

}  // namespace

std::optional<ToolAnswer> answer_system_tool(const std::string& tool_path, const std::vector<std::string>& args,
                                             double timeout, const SystemToolContext& context) {
    const std::string& root = context.root;
    if (tool_path == "/usr/bin/fdesetup") {
        auto encrypted = root_on_dm_crypt(root);
        // An empty optional means undetermined, so it must not be reported as "Off".
        if (!encrypted) return std::nullopt;
        return ToolAnswer{0, *encrypted ? "FileVault is On.\n" : "FileVault is Off.\n"};
    }
    if (tool_path == "/usr/libexec/ApplicationFirewall/socketfilterfw") {
        auto on = host_firewall_enabled(root, context.run);
        if (!on) return std::nullopt;
        return ToolAnswer{0, *on ? "Firewall is enabled. (State = 1)\n" : "Firewall is disabled. (State = 0)\n"};
    }
    if (tool_path == "/usr/bin/crontab") {
        auto program = first_executable({"/usr/bin/crontab"});
        if (!program) return std::nullopt;
        return context.run(*program, args, timeout);
    }
    if (tool_path == "/usr/sbin/lsof") {
        auto program = first_executable({"/usr/bin/lsof", "/usr/sbin/lsof", "/bin/lsof"});
        if (!program) return std::nullopt;
        return context.run(*program, args, timeout);
    }
    if (tool_path == "/usr/bin/nettop") {
        auto program = first_executable({"/usr/bin/ss", "/bin/ss", "/usr/sbin/ss", "/sbin/ss"});
        if (!program) return std::nullopt;
        ToolAnswer ss = context.run(*program, {"-tinpH"}, timeout);
        // A status of -1 without output goes back unchanged. Anything else is converted, even
        // after a failing exit, and keeps the status ss gave.
        if (ss.status == -1 && ss.output.empty()) return ss;
        return ToolAnswer{ss.status, nettop_lines_from_ss(ss.output)};
    }
    return std::nullopt;
}

}  // namespace kelvo::platform
