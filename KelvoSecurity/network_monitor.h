#pragma once
// One snapshot of which programs use the network: the environment's sockets
// and traffic per process, grouped by app bundle or executable, most traffic
// first.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KelvoSecurity/app_network.h"
#include "KelvoSecurity/security_environment.h"

namespace kelvo::security {

class NetworkMonitor {
public:
    // Blocks while the system is asked (on Linux /proc is read twice, side
    // by side: once for the sockets, once for the traffic).
    static std::vector<AppNetwork> snapshot(const SecurityEnvironment& env);
    // The same entries with `signature` set from the app or the executable.
    static std::vector<AppNetwork> withSignatures(const SecurityEnvironment& env, std::vector<AppNetwork> entries);
    static std::optional<std::string> executablePath(const SecurityEnvironment& env, std::int32_t pid);

    // Whether a process belongs to the operating system: no executable, one
    // under the system's program folders, or a daemon account.
    static bool isSystemProcess(const std::optional<std::string>& executable, std::optional<std::uint32_t> uid);
};

}  // namespace kelvo::security
