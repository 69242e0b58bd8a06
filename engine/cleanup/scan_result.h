#pragma once
// What a junk scan hands back: categories of sized items, and the places it
// skipped because they need Full Disk Access.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/cleanup/junk_enums.h"

namespace kelvo::cleanup {

struct CleanupItem {
    std::string path;
    std::string name;
    std::uint64_t bytes = 0;         // allocated bytes, everything below included
    std::uint64_t files = 0;         // files counted under the path
    std::int64_t newest_mtime = 0;   // newest modification found under the path
    JunkSafety safety = JunkSafety::Regenerates;
    bool selected = false;           // selected by default
    std::optional<std::string> note; // shown beside the item

    bool operator==(const CleanupItem&) const = default;
};

struct CategoryResult {
    std::string id;
    std::string name;
    CategoryGroup group = CategoryGroup::System;
    JunkSafety safety = JunkSafety::Regenerates;
    CategoryAction action = CategoryAction::MoveToTrash;
    std::string explain;
    std::vector<CleanupItem> items;      // largest first
    std::uint64_t bytes = 0;             // sum over items, saturating
    std::uint64_t selected_bytes = 0;    // sum over the selected items, saturating

    bool operator==(const CategoryResult&) const = default;
};

struct ScanResult {
    std::vector<CategoryResult> categories;  // table order, project build folders last
    std::vector<std::string> needs_access;   // category names, then the project entry

    bool operator==(const ScanResult&) const = default;
};

}  // namespace kelvo::cleanup
