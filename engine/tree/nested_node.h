#pragma once
// The nested node a walk builds, before flatten turns it into the tree's table.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tree/tree.h"

namespace kelvo::tree {

struct NestedNode {
    std::string name;           // raw name bytes; for the root, the walked path
    std::vector<NestedNode> children;  // leaf nodes in listing order, then walked subfolders in listing order
    std::uint64_t bytes = 0;
    std::uint64_t files = 0;
    std::int64_t mtime = 0;
    std::int64_t atime = 0;
    NodeKind kind = NodeKind::Folder;
    // This node and all below it; 1 until whoever gives it children counts
    // them (the walk as it joins a folder, or count_nodes).
    std::size_t nodes = 1;
};

}  // namespace kelvo::tree
