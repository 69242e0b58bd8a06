#pragma once
// The storage map's records. A node id is an index into the tree the engine
// object keeps when the id is next used, which a later walk replaces.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "engine-interface/KelvoEngine/record_hash.h"
#include "engine/base/enum_names.h"

namespace kelvo::client {

enum class MapNodeKind : std::int32_t {
    folder = 1,
    file = 2,
    package = 3,
    photosLibrary = 4,
    cloudPlaceholder = 5,
    unreadable = 6,
    otherVolume = 7,
    needsAccess = 8,
};

// The case names, as the interface spells them.
inline constexpr EnumNames<MapNodeKind, 8> kMapNodeKindNames{{
    {MapNodeKind::folder, "folder"},
    {MapNodeKind::file, "file"},
    {MapNodeKind::package, "package"},
    {MapNodeKind::photosLibrary, "photosLibrary"},
    {MapNodeKind::cloudPlaceholder, "cloudPlaceholder"},
    {MapNodeKind::unreadable, "unreadable"},
    {MapNodeKind::otherVolume, "otherVolume"},
    {MapNodeKind::needsAccess, "needsAccess"},
}};

struct MapSummary {
    std::string root;
    std::uint64_t bytes;
    std::uint64_t files;
    std::uint64_t unreadableFolders;
    std::uint64_t cloudPlaceholders;
    std::uint64_t hardLinkBytesSkipped;
    std::uint64_t elapsedMs;
    bool cancelled;

    bool operator==(const MapSummary&) const = default;
    auto fields() const {
        return std::tie(root, bytes, files, unreadableFolders, cloudPlaceholders, hardLinkBytesSkipped, elapsedMs,
                        cancelled);
    }
};

struct MapNode {
    std::uint32_t id;
    std::optional<std::uint32_t> parent;  // absent for the root
    std::string name;                     // shown text (U+FFFD for what is not UTF-8); for the root, the whole root path
    std::string path;                     // the file system's bytes
    std::uint64_t bytes;
    std::uint64_t files;
    MapNodeKind kind;
    std::int64_t mtime;
    std::int64_t atime;
    std::uint32_t childCount;

    bool operator==(const MapNode&) const = default;
    auto fields() const { return std::tie(id, parent, name, path, bytes, files, kind, mtime, atime, childCount); }
};

}  // namespace kelvo::client

template <>
struct std::hash<kelvo::client::MapSummary> : kelvo::client::RecordHash<kelvo::client::MapSummary> {};
template <>
struct std::hash<kelvo::client::MapNode> : kelvo::client::RecordHash<kelvo::client::MapNode> {};
