#pragma once
// The records of the storage map that cross the engine boundary.

#include <cstdint>
#include <optional>
#include <string>

namespace kelvo::ffi {

enum class MapNodeKind { Folder, File, Package, PhotosLibrary, CloudPlaceholder, Unreadable, OtherVolume, NeedsAccess };

struct MapSummary {
    std::string root;
    std::uint64_t bytes;
    std::uint64_t files;
    std::uint64_t unreadable_folders;
    std::uint64_t cloud_placeholders;
    std::uint64_t hard_link_bytes_skipped;
    std::uint64_t elapsed_ms;
    bool cancelled;

    bool operator==(const MapSummary&) const = default;
};

struct MapNode {
    std::uint32_t id;                     // the node's index in the kept tree
    std::optional<std::uint32_t> parent;  // none for the root
    std::string name;                     // for the root, the whole root path
    std::string path;
    std::uint64_t bytes;
    std::uint64_t files;
    MapNodeKind kind;
    std::int64_t mtime;
    std::int64_t atime;
    std::uint32_t child_count;

    bool operator==(const MapNode&) const = default;
};

}  // namespace kelvo::ffi
