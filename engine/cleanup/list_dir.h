#pragma once
// One folder's direct entries as the junk scan sees them.

#include <string>
#include <string_view>
#include <vector>

#include "engine/fs/fsmeta.h"

namespace kelvo::cleanup {

struct DirEntry {
    std::string path;  // the folder joined with the entry's exact name
    std::string name;  // the name as UTF-8 text, invalid sequences replaced by U+FFFD
    fsmeta::FileFacts facts;  // the entry's own facts as the bulk listing gives them; a link is not followed
};

// Finder's folder settings and localisation markers (".DS_Store",
// ".localized"): never junk items, and left out of every listing of the scan.
bool is_finder_marker(std::string_view name);

// The entries of `folder` in the file system's order, without Finder's markers. A folder that cannot be opened lists as empty; an entry that
// cannot be read, or whose metadata cannot be read, is left out.
std::vector<DirEntry> list_dir(const std::string& folder);

}  // namespace kelvo::cleanup
