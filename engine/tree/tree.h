#pragma once
// The size tree a storage walk leaves behind: one flat, immutable table of
// nodes addressed by 32-bit ids, and the map queries over it. Any number of
// threads may query one tree at once; holders share it read-only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::tree {

using NodeId = std::uint32_t;

// What a node stands for. The values are stable: the engine interface has the
// same eight cases in the same order.
enum class NodeKind : std::uint8_t {
    Folder = 0,            // a folder that was entered
    File = 1,              // anything neither a folder nor a symbolic link; or a root that is not a folder
    Package = 2,           // a folder with a package extension, measured whole; no children
    PhotosLibrary = 3,     // a ".photoslibrary" folder, measured whole; no children
    CloudPlaceholder = 4,  // a dataless file or folder; 0 bytes; such a folder is not entered
    Unreadable = 5,        // a folder whose listing failed; only its own bytes
    OtherVolume = 6,       // a folder on another device than the root, not entered; 0 bytes
    NeedsAccess = 7,       // a folder on the walk's locked list, not entered; 0 bytes
};

struct Node {
    // The entry's exact name in raw bytes (possibly not UTF-8); for the root,
    // the walked path as the caller gave it. Make text with utf8::lossy.
    std::string name;
    std::vector<NodeId> children;   // in walk order: leaf nodes, then walked subfolders
    std::optional<NodeId> parent;   // none only for the root
    std::uint64_t bytes = 0;        // counted allocated bytes of the item and all counted below it
    std::uint64_t files = 0;        // files counted at and below the item, with or without a node
    // Seconds since 1970. For Folder, Package, PhotosLibrary and Unreadable:
    // the newest of the folder's own and everything walked below it; for other
    // kinds the item's own.
    std::int64_t mtime = 0;
    std::int64_t atime = 0;         // a file's own access time; 0 for anything that stands for a folder
    NodeKind kind = NodeKind::Folder;

    bool operator==(const Node&) const = default;
};

// Invariants: node 0 is the root and the only node without a parent; ids are a
// depth-first pre-order, each subtree occupying the ids right after its node.
// A folder's bytes are at least the sum of its children's: the rest is its own
// allocation, its symbolic links and its files without a node of their own.
struct Tree {
    std::string root;                 // the walked path, exactly as the caller passed it
    std::vector<Node> nodes;          // a node's id is its index
    std::uint64_t unreadable_folders = 0;
    std::uint64_t cloud_placeholders = 0;       // dataless files and folders met
    std::uint64_t hard_link_bytes_skipped = 0;  // allocation of further sightings of hard-linked files
    std::uint64_t elapsed_ms = 0;
    bool cancelled = false;           // the walk's cancel flag was set when it ended

    // The node with this id, or nullptr when there is none.
    const Node* node(NodeId id) const;

    // The ids of the File and Package nodes of at least `min_bytes`, largest
    // first; equal sizes keep id order (the item met earlier comes first). At
    // most `limit` ids. Folders, Photos libraries and placeholders never appear.
    std::vector<NodeId> largest_files(std::size_t limit, std::uint64_t min_bytes) const;

    // The node's children, largest first; equal sizes keep walk order. Empty
    // for a leaf and for an id that does not exist.
    std::vector<NodeId> sorted_children(NodeId id) const;

    // The node's full path: `root` joined with the names from below the root
    // down to the node, each as one component. The root's path is `root`
    // itself. Raw bytes, so the path names the item on disk. None for an id
    // that does not exist.
    std::optional<std::string> path_of(NodeId id) const;
};

}  // namespace kelvo::tree
