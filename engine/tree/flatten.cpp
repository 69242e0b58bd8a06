#include "engine/tree/flatten.h"

#include <utility>

namespace kelvo::tree {

NodeId flatten(NestedNode&& nested, std::optional<NodeId> parent, std::vector<Node>& table) {
    const auto id = static_cast<NodeId>(table.size());
    table.push_back(Node{std::move(nested.name), {}, parent, nested.bytes, nested.files, nested.mtime, nested.atime, nested.kind});

    std::vector<NodeId> children;
    children.reserve(nested.children.size());
    for (NestedNode& child : nested.children) {
        children.push_back(flatten(std::move(child), id, table));
    }
    nested.children = {};
    table[id].children = std::move(children);
    return id;
}

}  // namespace kelvo::tree

namespace kelvo::tree {

std::size_t count_nodes(const NestedNode& nested) {
    std::size_t count = 1;
    for (const NestedNode& child : nested.children) count += count_nodes(child);
    return count;
}

}  // namespace kelvo::tree
