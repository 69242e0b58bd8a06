#pragma once
// Turns the nested result of a walk into the tree's flat node table.

#include <optional>
#include <vector>

#include "engine/tree/nested_node.h"
#include "engine/tree/tree.h"

namespace kelvo::tree {

// Appends `nested` and everything below it to `table` in depth-first pre-order
// and returns the id given to `nested`. Consumes `nested`: names are moved into the
// table and each subtree is released as soon as it is copied, so the nested and
// the flat form are not both held whole.
NodeId flatten(NestedNode&& nested, std::optional<NodeId> parent, std::vector<Node>& table);

}  // namespace kelvo::tree

namespace kelvo::tree {

// The number of nodes `nested` will add to a table: itself and all below it.
std::size_t count_nodes(const NestedNode& nested);

}  // namespace kelvo::tree
