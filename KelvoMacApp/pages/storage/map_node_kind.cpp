/*
 * Maps a node's kind to how it looks: a symbol name, an optional badge and whether its block is
 * only outlined. The lookups keep no state.
 */
#include "KelvoMacApp/pages/storage/map_node_kind.h"

namespace kelvo::app {

using client::MapNodeKind;

std::string_view mapKindSymbol(MapNodeKind kind) {
    switch (kind) {
        case MapNodeKind::folder: return "folder";
        case MapNodeKind::file: return "doc";
        case MapNodeKind::package: return "shippingbox";
        case MapNodeKind::photosLibrary: return "photo.on.rectangle";
        case MapNodeKind::cloudPlaceholder: return "icloud";
        case MapNodeKind::unreadable: return "lock";
        case MapNodeKind::otherVolume: return "externaldrive";
        case MapNodeKind::needsAccess: return "lock";
    }
    // Reached only by a value outside the enumerators, since each listed case returns; such a node
    // looks like a plain file.
    return "doc";
}

// An empty result means an ordinary kind, so callers test it before they add a separator or
// reserve width for the badge.
std::optional<std::string_view> mapKindBadge(MapNodeKind kind) {
    switch (kind) {
        case MapNodeKind::photosLibrary: return "Photos library";
        case MapNodeKind::cloudPlaceholder: return "In iCloud only";
        case MapNodeKind::unreadable: return "No access";
        case MapNodeKind::otherVolume: return "Another disk";
        case MapNodeKind::needsAccess: return "Needs Full Disk Access";
        default: return std::nullopt;
    }
}

// A Photos library has a badge but is not outlined, so a badge can't stand in for this test.
bool mapKindIsOutlined(MapNodeKind kind) {
    return kind == MapNodeKind::cloudPlaceholder || kind == MapNodeKind::unreadable ||
           kind == MapNodeKind::otherVolume || kind == MapNodeKind::needsAccess;
}

}  // namespace kelvo::app
