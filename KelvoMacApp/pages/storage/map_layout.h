#pragma once
// The treemap's blocks for the folder being browsed: one per child with a
// size, largest first, and a "Smaller files" remainder (no node) for the
// folder's bytes its children do not account for, placed after children of
// equal weight so the weights stay in descending order.

#include <QRectF>

#include <optional>
#include <span>
#include <vector>

#include "engine-interface/KelvoEngine/map_records.h"

namespace kelvo::app {

struct MapLayoutEntry {
    const client::MapNode* node;  // null for the remainder; points into the children given
    QRectF rect;
};

std::vector<MapLayoutEntry> mapLayout(std::span<const client::MapNode> children,
                                      const std::optional<client::MapNode>& folder, const QRectF& rect);

// The first entry whose full rectangle holds `point`, if any.
const MapLayoutEntry* entryAt(std::span<const MapLayoutEntry> entries, const QPointF& point);

}  // namespace kelvo::app
