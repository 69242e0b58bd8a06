#pragma once
// One TCP or UDP socket of a process, written as `lsof -nP` writes it, and
// the sockets of one process.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    std::vector<SocketRecord> sockets;  // each once, in descriptor order

    bool operator==(const ProcessSockets&) const = default;
};

// Keeps the first of sockets equal in all four fields, in order: the same
// socket behind a second descriptor counts once.
void keep_first_of_each(std::vector<SocketRecord>& sockets);

}  // namespace kelvo::platform
