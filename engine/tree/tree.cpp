/*
 * Answers lookups, size rankings and path queries from the flat node table without changing it.
 * The rankings sort lists of ids, so the nodes stay at the indexes that their ids and parent links
 * rely on.
 */
#include "engine/tree/tree.h"

#include <algorithm>

#include "engine/base/path_components.h"

namespace kelvo::tree {

namespace {

void sort_largest_first(std::vector<NodeId>& ids, const std::vector<Node>& nodes) {
    // Equal sizes compare as neither first, and the stable sort then keeps their incoming order:
    // ids 1, 2, 3 with 5, 9, 5 bytes become 2, 1, 3.
    std::stable_sort(ids.begin(), ids.end(), [&](NodeId a, NodeId b) { return nodes[a].bytes > nodes[b].bytes; });
}

}  // namespace

const Node* Tree::node(NodeId id) const { return id < nodes.size() ? &nodes[id] : nullptr; }

std::vector<NodeId> Tree::largest_files(std::size_t limit, std::uint64_t min_bytes) const {
    std::vector<NodeId> ids;
    if (limit == 0) return ids;
    for (std::size_t id = 0; id < nodes.size(); ++id) {
        const Node& n = nodes[id];
        if ((n.kind == NodeKind::File || n.kind == NodeKind::Package) && n.bytes >= min_bytes) {
            ids.push_back(static_cast<NodeId>(id));
        }
    }
    sort_largest_first(ids, nodes);
    if (ids.size() > limit) ids.resize(limit);
    return ids;
}

std::vector<NodeId> Tree::sorted_children(NodeId id) const {
    const Node* n = node(id);
    if (n == nullptr) return {};
    std::vector<NodeId> ids = n->children;
    sort_largest_first(ids, nodes);
    return ids;
}

std::optional<std::string> Tree::path_of(NodeId id) const {
    if (node(id) == nullptr) return std::nullopt;
    std::vector<const std::string*> names;
    // Climbs until a node has no parent, which leaves out the root's name. The names are gathered
    // bottom up, hence the reverse pass below.
    for (const Node* n = &nodes[id]; n->parent; n = &nodes[*n->parent]) names.push_back(&n->name);
    std::string path = root;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path = path::join(path, **it);
    return path;
}

}  // namespace kelvo::tree
