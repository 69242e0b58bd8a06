/*
 * Drops repeated sockets from a list in one pass, with a hash set of those already met.
 */
#include "platform/security/socket_record.h"

#include <unordered_set>

#include "engine/base/hash_mix.h"

namespace kelvo::platform {

namespace {

// Mixes the same four fields that operator== compares, so equal records hash alike, as the set
// requires.
struct SocketHash {
    std::size_t operator()(const SocketRecord& s) const noexcept {
        std::size_t seed = std::hash<std::string>{}(s.proto);
        hash_mix(seed, std::hash<std::string>{}(s.local));
        hash_mix(seed, std::hash<std::optional<std::string>>{}(s.remote));
        hash_mix(seed, std::hash<std::optional<std::string>>{}(s.state));
        return seed;
    }
};

}  // namespace

void keep_first_of_each(std::vector<SocketRecord>& sockets) {
    std::unordered_set<SocketRecord, SocketHash> seen;
    std::vector<SocketRecord> unique;
    unique.reserve(sockets.size());
    // The set takes a copy, which leaves the original free to be moved out.
    for (SocketRecord& s : sockets)
        if (seen.insert(s).second) unique.push_back(std::move(s));
    sockets = std::move(unique);
}

}  // namespace kelvo::platform
