#include "engine/tree/scan_tree.h"

#include <chrono>
#include <exception>
#include <string>

#include "engine/base/clock.h"
#include "engine/fs/fsmeta.h"
#include "engine/base/path_components.h"
#include "engine/tree/flatten.h"
#include "engine/tree/storage_visitor.h"
#include "engine/base/worker_pool.h"

namespace kelvo::tree {

namespace {

NestedNode walk_root(const std::string& root, const fsmeta::FileFacts& facts, StorageVisitor& visitor,
                     const CancelToken& cancel) {
    if (!facts.is_dir) {
        // A file or a link as the root: one node with its own allocation, none
        // of the counting rules applied.
        return NestedNode{root, {}, facts.allocated, 1, facts.mtime, facts.atime, NodeKind::File};
    }
    return visitor.walk(path::normalise(root), root, facts, NodeKind::Folder, StorageVisitor::Nodes::Keep, cancel);
}

}  // namespace

IoResult<Tree> scan_tree(std::string_view root_path, const WalkOptions& options, const CancelToken& cancel,
                         WalkCounters& counters, const WalkProgressCallback& progress) {
    const auto start = std::chrono::steady_clock::now();
    if (root_path.find('\0') != std::string_view::npos) return std::unexpected(IoError::invalid_input("NUL in path"));
    const std::string root(root_path);
    auto facts = fsmeta::read(root);
    if (!facts) return std::unexpected(facts.error());

    StorageVisitor visitor(options, counters, progress, facts->dev);
    Tree tree;
    tree.root = root;
    try {
        // Flattening recurses as deep as the tree, so it runs on the pool's
        // deep stack too, where it places large subtrees in parallel.
        pool::run([&] {
            flatten(walk_root(root, *facts, visitor, cancel), std::nullopt, tree.nodes);
        });
    } catch (const std::exception& e) {
        return std::unexpected(IoError::other(std::string("the storage walk of ") + root + " failed: " + e.what()));
    } catch (...) {
        return std::unexpected(IoError::other("the storage walk of " + root + " failed"));
    }
    tree.unreadable_folders = visitor.unreadable_folders();
    tree.cloud_placeholders = visitor.cloud_placeholders();
    tree.hard_link_bytes_skipped = visitor.hard_link_bytes_skipped();
    tree.elapsed_ms = whole_milliseconds_since(start);
    tree.cancelled = cancel.is_cancelled();
    return tree;
}

}  // namespace kelvo::tree
