#pragma once
// The TCP and UDP sockets each process holds, from `lsof -F` fields.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/security/tool_answer.h"

namespace kelvo::platform {

struct SocketRecord {
    std::string proto;                  // "TCP" or "UDP"
    std::string local;                  // "1.2.3.4:80", "*:80", "[::1]:80"
    std::optional<std::string> remote;  // same form; none without a peer
    std::optional<std::string> state;   // TCP state word; none for UDP

    bool operator==(const SocketRecord&) const = default;
};

struct ProcessSockets {
    std::int32_t pid = 0;
    std::string command;
    std::vector<SocketRecord> sockets;  // each once, in lsof's order
};

// The lsof arguments. The "f" field matters: each descriptor begins a new
// socket, so a process keeps every socket, not only its last.
const std::vector<std::string>& lsof_arguments();

// Processes with at least one listening or connected socket, in the order
// lsof lists them; unconnected UDP sockets and process id 0 are left out.
std::vector<ProcessSockets> sockets_from_lsof(std::string_view output);

// Runs lsof; empty when it is not installed or gives no answer.
std::vector<ProcessSockets> open_sockets(const ProgramRunner& run, double timeout);

}  // namespace kelvo::platform
