// Junk scans and the storage map as records.

#include "engine-interface/ffi/record_builders.h"
#include "engine/base/path_escape.h"
#include "engine/base/utf8.h"

namespace kelvo::ffi {

namespace {

// The engine's enums and the interface's have the same cases in the same
// order; a value crosses by its position.
static_assert(static_cast<int>(cleanup::JunkSafety::Personal) == static_cast<int>(Safety::Personal));
static_assert(static_cast<int>(cleanup::CategoryGroup::Downloads) == static_cast<int>(CategoryGroup::Downloads));
static_assert(static_cast<int>(cleanup::CategoryAction::AdviceOnly) == static_cast<int>(CategoryAction::AdviceOnly));
static_assert(static_cast<int>(tree::NodeKind::NeedsAccess) == static_cast<int>(MapNodeKind::NeedsAccess));

template <typename To, typename From>
To same_case(From value) {
    return static_cast<To>(static_cast<int>(value));
}

JunkItem junk_item_record(const cleanup::CleanupItem& item) {
    return {path_escape::escaped(item.path), utf8::lossy(item.name),         item.bytes,    item.files,
            item.newest_mtime,      same_case<Safety>(item.safety), item.selected, item.note};
}

}  // namespace

JunkScan junk_scan_record(const cleanup::ScanResult& result) {
    JunkScan scan{{}, result.needs_access};
    scan.categories.reserve(result.categories.size());
    for (const cleanup::CategoryResult& category : result.categories) {
        JunkCategory record{category.id,
                            category.name,
                            same_case<CategoryGroup>(category.group),
                            same_case<Safety>(category.safety),
                            same_case<CategoryAction>(category.action),
                            category.explain,
                            {},
                            category.bytes,
                            category.selected_bytes};
        record.items.reserve(category.items.size());
        for (const cleanup::CleanupItem& item : category.items) record.items.push_back(junk_item_record(item));
        scan.categories.push_back(std::move(record));
    }
    return scan;
}

MapSummary map_summary_record(const tree::Tree& tree) {
    const tree::Node* root = tree.node(0);
    return {path_escape::escaped(tree.root),
            root != nullptr ? root->bytes : 0,
            root != nullptr ? root->files : 0,
            tree.unreadable_folders,
            tree.cloud_placeholders,
            tree.hard_link_bytes_skipped,
            tree.elapsed_ms,
            tree.cancelled};
}

MapNode map_node_record(const tree::Tree& tree, tree::NodeId id) {
    const tree::Node& node = *tree.node(id);
    const std::string name = node.parent ? node.name : tree.root;
    return {id,
            node.parent,
            utf8::lossy(name),
            path_escape::escaped(tree.path_of(id).value_or(std::string())),
            node.bytes,
            node.files,
            same_case<MapNodeKind>(node.kind),
            node.mtime,
            node.atime,
            static_cast<std::uint32_t>(node.children.size())};
}

}  // namespace kelvo::ffi
