#pragma once
// One socket of one process.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "engine/base/hash_mix.h"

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
        kelvo::hash_mix(seed, std::hash<std::string>{}(c.local));
        kelvo::hash_mix(seed, std::hash<std::optional<std::string>>{}(c.remote));
        kelvo::hash_mix(seed, std::hash<std::optional<std::string>>{}(c.state));
        return seed;
    }
};
