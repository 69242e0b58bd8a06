#pragma once
// Small helpers shared by the walk tests.

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/fs/fsmeta.h"
#include "engine/tree/scan_tree.h"

namespace kelvo::tree::testing {

// A walk with a fresh cancel flag, fresh counters and no progress callback.
inline IoResult<Tree> walk(const std::string& root, const WalkOptions& options = {}) {
    WalkCounters counters;
    return scan_tree(root, options, CancelToken{}, counters, {});
}

// Every node by its full path.
inline std::map<std::string, NodeId> nodes_by_path(const Tree& tree) {
    std::map<std::string, NodeId> out;
    for (NodeId id = 0; id < tree.nodes.size(); ++id) out.emplace(*tree.path_of(id), id);
    return out;
}

inline std::uint64_t allocation_of(const std::string& path) {
    auto facts = fsmeta::read(path);
    return facts ? facts->allocated : 0;
}

inline std::uint64_t inode_of(const std::string& path) {
    auto facts = fsmeta::read(path);
    return facts ? facts->ino : 0;
}

}  // namespace kelvo::tree::testing
