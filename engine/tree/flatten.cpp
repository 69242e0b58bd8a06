#include "engine/tree/flatten.h"

#include <utility>

namespace kelvo::tree {

NodeId flatten(Tmp&& tmp, std::optional<NodeId> parent, std::vector<Node>& table) {
    const auto id = static_cast<NodeId>(table.size());
    table.push_back(Node{std::move(tmp.name), {}, parent, tmp.bytes, tmp.files, tmp.mtime, tmp.atime, tmp.kind});

    std::vector<NodeId> children;
    children.reserve(tmp.children.size());
    for (Tmp& child : tmp.children) {
        children.push_back(flatten(std::move(child), id, table));
    }
    tmp.children = {};
    table[id].children = std::move(children);
    return id;
}

}  // namespace kelvo::tree

namespace kelvo::tree {

std::size_t count_nodes(const Tmp& tmp) {
    std::size_t count = 1;
    for (const Tmp& child : tmp.children) count += count_nodes(child);
    return count;
}

}  // namespace kelvo::tree
