#include "engine/tree/flatten.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_group.h>

#include <utility>

#include "engine/base/populate_pages.h"

namespace kelvo::tree {

namespace {

// Below this many nodes a subtree is placed on the thread that met it: a task
// of its own would cost more than the placing.
constexpr std::size_t kNodesForATask = 256;

// From this size on, the new part of the table is written once by the
// workers together before it is built on one thread: a large table's
// first-touch faults were most of the time it took to build.
constexpr std::size_t kBytesToTouchFirst = 1 << 20;

// From this many children a folder's children are placed in slices by tasks
// of their own, however small each is: a folder of a hundred thousand small
// subfolders otherwise had one worker place them alone at the walk's end.
constexpr std::size_t kChildrenForSlices = 4096;
constexpr std::size_t kChildrenPerSlice = 1024;

void place(NestedNode& nested, std::optional<NodeId> parent, NodeId id, Node* table);

// Places the children of a folder with many in slices, side by side; kept out
// of `place` for the same reason as place_side_by_side.
[[gnu::noinline]] void place_in_slices(NestedNode& nested, NodeId id, const std::vector<NodeId>& ids, Node* table) {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, ids.size(), kChildrenPerSlice),
                      [&](const tbb::blocked_range<std::size_t>& slice) {
                          for (std::size_t i = slice.begin(); i != slice.end(); ++i) {
                              place(nested.children[i], id, ids[i], table);
                          }
                      });
}

// Places two or more large subtrees side by side. Kept out of `place`, so a
// long chain of folders (one large child a level) recurses through small frames.
[[gnu::noinline]] void place_side_by_side(NestedNode& nested, NodeId id, const std::vector<NodeId>& ids, Node* table) {
    // The last large subtree is placed here rather than handed off.
    std::size_t last_large = ids.size();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (nested.children[i].nodes >= kNodesForATask) last_large = i;
    }
    tbb::task_group large;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (nested.children[i].nodes >= kNodesForATask && i != last_large) {
            large.run([&nested, &ids, table, id, i] { place(nested.children[i], id, ids[i], table); });
        } else {
            place(nested.children[i], id, ids[i], table);
        }
    }
    large.wait();
}

// Writes `nested` at `table[id]` and its subtree in the ids after it.
void place(NestedNode& nested, std::optional<NodeId> parent, NodeId id, Node* table) {
    std::vector<NodeId> children(nested.children.size());
    NodeId next = id + 1;
    std::size_t large = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        children[i] = next;
        next += static_cast<NodeId>(nested.children[i].nodes);
        large += nested.children[i].nodes >= kNodesForATask;
    }
    table[id] = Node{std::move(nested.name), std::move(children), parent, nested.bytes, nested.files, nested.mtime,
                     nested.atime, nested.kind};
    const std::vector<NodeId>& ids = table[id].children;
    if (ids.size() >= kChildrenForSlices) {
        place_in_slices(nested, id, ids, table);
    } else if (large < 2) {
        for (std::size_t i = 0; i < ids.size(); ++i) place(nested.children[i], id, ids[i], table);
    } else {
        place_side_by_side(nested, id, ids, table);
    }
    nested.children = {};
}

}  // namespace

NodeId flatten(NestedNode&& nested, std::optional<NodeId> parent, std::vector<Node>& table) {
    const auto id = static_cast<NodeId>(table.size());
    const std::size_t size = table.size() + nested.nodes;
    if (size > table.capacity()) {
        table.reserve(size);
        const std::size_t new_bytes = (size - table.size()) * sizeof(Node);
        if (new_bytes >= kBytesToTouchFirst) memory::touch_for_writing_in_parallel(table.data() + table.size(), new_bytes);
    }
    table.resize(size);
    place(nested, parent, id, table.data());
    return id;
}

std::size_t count_nodes(NestedNode& nested) {
    std::size_t count = 1;
    for (NestedNode& child : nested.children) count += count_nodes(child);
    nested.nodes = count;
    return count;
}

}  // namespace kelvo::tree
