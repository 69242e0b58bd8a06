#pragma once
// Turns the nested result of a walk into the tree's flat node table.

#include <optional>
#include <vector>

#include "engine/tree/nested_node.h"
#include "engine/tree/tree.h"

namespace kelvo::tree {

// Appends `nested` and everything below it to `table` in depth-first pre-order
// and returns the id given to `nested`. Every node's `nodes` must hold its
// count (as the walk leaves them, or as count_nodes sets them): each subtree's
// ids are known before it is placed, so large subtrees are placed in parallel
// on the worker pool (call it inside pool::run). Consumes `nested`: names are
// moved into the table and each subtree is released as soon as it is placed,
// so the nested and the flat form are not both held whole.
NodeId flatten(NestedNode&& nested, std::optional<NodeId> parent, std::vector<Node>& table);

// Sets `nodes` of `nested` and of every node below it to the number of nodes
// each will add to a table, and returns the count of `nested`.
std::size_t count_nodes(NestedNode& nested);

}  // namespace kelvo::tree
