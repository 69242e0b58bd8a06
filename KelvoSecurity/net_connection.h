#pragma once
// One socket of one process, as lsof reports it.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace kelvo::security {

struct NetConnection {
    std::string proto;                  // "TCP" or "UDP"
    std::string local;                  // "1.2.3.4:80", "*:80", "[::1]:80"
    std::optional<std::string> remote;  // same form; none without a peer
    std::optional<std::string> state;   // TCP state word; none for UDP

    bool isListening() const;
    // A listening socket that other machines can reach.
    bool listensBeyondThisMac() const;
    // The host part of `remote`.
    std::optional<std::string> remoteHost() const;

    bool operator==(const NetConnection&) const = default;
};

}  // namespace kelvo::security

template <>
struct std::hash<kelvo::security::NetConnection> {
    std::size_t operator()(const kelvo::security::NetConnection& c) const noexcept {
        std::size_t seed = std::hash<std::string>{}(c.proto);
        auto mix = [&seed](std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
        mix(std::hash<std::string>{}(c.local));
        mix(std::hash<std::optional<std::string>>{}(c.remote));
        mix(std::hash<std::optional<std::string>>{}(c.state));
        return seed;
    }
};
