#pragma once
// The storage page's own lines, built from the model's values: the header
// meta, the crumb titles and the breadcrumb row's info text.

#include <optional>
#include <string>
#include <vector>

#include "KelvoMacApp/model/scan_state.h"
#include "engine-interface/KelvoEngine/map_records.h"

namespace kelvo::app {

// The progress text while reading, "Not mapped yet" before any map, else
// "≤B · N files · read in S s" with the iCloud and unreadable parts when
// there are any.
std::string storageMeta(const ScanState& state, const std::optional<client::MapSummary>& summary);

// The root crumb is its path with the home written "~"; deeper ones their name.
std::string crumbTitle(std::size_t index, const client::MapNode& node, const std::string& home);

// The pointed block's name and size, else the folder's upper bound and how
// to open a block.
std::string mapInfoText(const std::optional<client::MapNode>& hovered, const std::vector<client::MapNode>& stack);

}  // namespace kelvo::app
