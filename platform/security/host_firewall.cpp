/*
 * Reads ufw's configuration when ufw is installed, and otherwise runs firewalld's own tool to ask
 * for its state. An installed ufw settles the answer even when it is off, so firewalld is then not
 * asked.
 */
#include "platform/security/host_firewall.h"

#include <unistd.h>

#include <fstream>

namespace kelvo::platform {

namespace {

bool executable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

std::string trimmed(std::string text) {
    // Quotes count as blanks, so a value written "yes" in quotes compares equal to a bare yes.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '\''; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start])) ++start;
    return text.substr(start);
}

}  // namespace

std::optional<bool> host_firewall_enabled(const std::string& root, const ProgramRunner& run) {
    if (executable(root + "/usr/sbin/ufw")) {
        std::ifstream conf(root + "/etc/ufw/ufw.conf");
        std::string line;
        bool enabled = false;
        while (std::getline(conf, line)) {
            // The last ENABLED= line wins, and without one, or without a readable file, the answer
            // stays false.
            if (line.starts_with("ENABLED=")) enabled = trimmed(line.substr(8)) == "yes";
        }
        return enabled;
    }
    std::string firewall_cmd = root + "/usr/bin/firewall-cmd";
    if (executable(root + "/usr/sbin/firewalld") && executable(firewall_cmd)) {
        // A firewall-cmd that cannot answer says nothing is running.
        auto state = run(firewall_cmd, {"--state"}, 15);
        return state && trimmed(state->output) == "running";
    }
    return std::nullopt;
}

}  // namespace kelvo::platform
