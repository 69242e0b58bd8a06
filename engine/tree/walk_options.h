#pragma once
// What the caller of a storage walk decides.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::tree {

// Paths are compared whole, component by component: repeated and trailing
// separators and "." do not count, ".." is not resolved, links are not
// resolved, there is no prefix match. Only folders are tested against `skip`
// and `locked`, and never the walk's root.
struct WalkOptions {
    // Folders left out entirely: not entered, not counted, no node.
    std::vector<std::string> skip;
    // Folders not entered that become NeedsAccess nodes (0 bytes).
    std::vector<std::string> locked;
    // A file gets a node of its own only when its counted bytes reach this
    // (a cloud placeholder file always gets one); smaller files only add to
    // their folder.
    std::uint64_t min_file_bytes = 1024 * 1024;
    // When set, a folder on another device than the root is not entered and
    // becomes an OtherVolume node (0 bytes).
    bool one_volume = true;
};

}  // namespace kelvo::tree
