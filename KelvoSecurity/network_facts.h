#pragma once
// What the network monitor asks the system: the sockets and the traffic of
// each process, as records.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "KelvoSecurity/net_connection.h"

namespace kelvo::security {

struct ProcessSockets {
    std::int32_t pid = 0;
    std::string command;
    std::vector<NetConnection> connections;  // listening or connected, each once

    bool operator==(const ProcessSockets&) const = default;
};

struct ProcessTraffic {
    std::int32_t pid = 0;
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;

    bool operator==(const ProcessTraffic&) const = default;
};

struct NetworkFacts {
    // Processes with at least one socket; empty when the system cannot tell.
    std::function<std::vector<ProcessSockets>()> sockets;
    // Bytes so far per process; empty when the system cannot tell.
    std::function<std::vector<ProcessTraffic>()> traffic;
};

}  // namespace kelvo::security
