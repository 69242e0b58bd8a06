#pragma once
// One snapshot of which programs use the network: sockets per process from
// lsof, bytes per process from nettop (on Linux from ss), grouped by app
// bundle or executable, most traffic first.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "KelvoSecurity/app_network.h"
#include "KelvoSecurity/security_environment.h"

namespace kelvo::security {

class NetworkMonitor {
public:
    struct ProcConns {
        std::string command;
        std::vector<NetConnection> conns;
        bool operator==(const ProcConns&) const = default;
    };

    // The lsof arguments. The "f" field matters: each descriptor begins a new
    // socket, so a process keeps every socket, not only its last.
    static const std::vector<std::string>& lsofArguments();
    static const std::vector<std::string>& nettopArguments();

    // Blocks while both tools run (up to about 10 seconds each).
    static std::vector<AppNetwork> snapshot(const SecurityEnvironment& env);
    // The same entries with `signature` set from the app or the executable.
    static std::vector<AppNetwork> withSignatures(const SecurityEnvironment& env, std::vector<AppNetwork> entries);
    // Processes with at least one recorded socket.
    static std::unordered_map<std::int32_t, ProcConns> parseLsof(const std::string& output);
    // process id -> (bytes received, bytes sent)
    static std::unordered_map<std::int32_t, std::pair<std::uint64_t, std::uint64_t>> parseNettop(const std::string& output);
    static std::optional<std::string> executablePath(const SecurityEnvironment& env, std::int32_t pid);

    // Whether a process belongs to the operating system: no executable, one
    // under the system's program folders, or a daemon account.
    static bool isSystemProcess(const std::optional<std::string>& executable, std::optional<std::uint32_t> uid);
};

}  // namespace kelvo::security
