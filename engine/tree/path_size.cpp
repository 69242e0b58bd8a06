#include "engine/tree/path_size.h"

#include <limits>

#include "engine/tree/scan_tree.h"

namespace kelvo::tree {

std::optional<PathSize> path_size(std::string_view path, const CancelToken& cancel) {
    WalkOptions options;
    options.min_file_bytes = std::numeric_limits<std::uint64_t>::max();
    options.one_volume = true;
    WalkCounters counters;
    auto tree = scan_tree(path, options, cancel, counters, {});
    if (!tree) return std::nullopt;
    const Node& root = tree->nodes.front();
    return PathSize{root.bytes, root.files, root.mtime};
}

}  // namespace kelvo::tree
