#include "engine/tree/path_size.h"

#include <string>

#include "engine/fs/fsmeta.h"
#include "engine/base/path_components.h"
#include "engine/tree/storage_visitor.h"

namespace kelvo::tree {

std::optional<PathSize> path_size(std::string_view path, const CancelToken& cancel) {
    if (path.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string root(path);
    const auto facts = fsmeta::read(root);
    if (!facts) return std::nullopt;
    // A file or a link counts as itself, as the root of a storage walk does.
    if (!facts->is_dir) return PathSize{facts->allocated, 1, facts->mtime};

    WalkOptions options;
    options.one_volume = true;
    WalkCounters counters;
    const WalkProgressCallback no_progress;
    StorageVisitor visitor(options, counters, no_progress, facts->dev);
    // Only the root's totals are wanted, so no folder below keeps a node: the
    // walk adds up the same bytes, files and times without building a tree.
    NestedNode totals;
    try {
        totals = visitor.walk(path::normalise(root), root, *facts, NodeKind::Folder, StorageVisitor::Nodes::Drop, cancel);
    } catch (...) {
        return std::nullopt;
    }
    return PathSize{totals.bytes, totals.files, totals.mtime};
}

}  // namespace kelvo::tree
