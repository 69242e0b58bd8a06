#pragma once
// The size of one path, by the storage walk's counting rules.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/cancel_token.h"

namespace kelvo::tree {

struct PathSize {
    std::uint64_t bytes = 0;         // counted allocated bytes at and below the path
    std::uint64_t files = 0;         // files at and below the path
    std::int64_t newest_mtime = 0;   // seconds since 1970: the newest modification time found

    bool operator==(const PathSize&) const = default;
};

// Walks `path` by scan_tree's counting rules with empty skip and locked lists,
// staying on its volume, and answers with the root's totals; no tree is built.
// Nothing when the path cannot be read or the walk fails. A cancelled walk
// answers with what it counted.
std::optional<PathSize> path_size(std::string_view path, const CancelToken& cancel);

}  // namespace kelvo::tree
