/*
 * Lays a folder's children out as treemap tiles and finds the tile under a point. `nodes` and
 * `weights` run in parallel, so a tile's index leads back to its node.
 */
#include "KelvoMacApp/pages/storage/map_layout.h"

#include <algorithm>

#include "KelvoMacCore/treemap.h"

namespace kelvo::app {

std::vector<MapLayoutEntry> mapLayout(std::span<const client::MapNode> children,
                                      const std::optional<client::MapNode>& folder, const QRectF& rect) {
    std::vector<const client::MapNode*> nodes;
    std::vector<double> weights;
    nodes.reserve(children.size() + 1);
    weights.reserve(children.size() + 1);
    std::uint64_t sum = 0;
    for (const auto& child : children) {
        sum += child.bytes;
        if (child.bytes == 0) continue;
        nodes.push_back(&child);
        weights.push_back(double(child.bytes));
    }
    // Comparing before subtracting keeps the unsigned difference from wrapping when the children
    // add up to more than the folder.
    if (folder && folder->bytes > sum) {
        double remainder = double(folder->bytes - sum);
        // Relies on children arriving largest first; nothing sorts them here. For weights 50, 30,
        // 10 and a remainder of 30, it goes in at position 2.
        auto at = std::ranges::find_if(weights, [&](double weight) { return weight < remainder; });
        // Taken before the insert, which invalidates `at`.
        auto position = at - weights.begin();
        weights.insert(at, remainder);
        nodes.insert(nodes.begin() + position, nullptr);
    }
    auto tiles = treemap::layout(weights, Rect{rect.x(), rect.y(), rect.width(), rect.height()});
    std::vector<MapLayoutEntry> entries;
    entries.reserve(tiles.size());
    for (const auto& tile : tiles)
        entries.push_back({nodes[std::size_t(tile.index)], QRectF(tile.rect.x, tile.rect.y, tile.rect.width, tile.rect.height)});
    return entries;
}

const MapLayoutEntry* entryAt(std::span<const MapLayoutEntry> entries, const QPointF& point) {
    for (const auto& entry : entries) {
        const QRectF& r = entry.rect;
        // Right and bottom edges are excluded, so a point on a shared edge belongs to one tile.
        if (point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom()) return &entry;
    }
    return nullptr;
}

}  // namespace kelvo::app
