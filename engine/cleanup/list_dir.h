#pragma once
// One folder's direct entries as the junk scan sees them.

#include <string>
#include <vector>

#include "engine/fsmeta.h"

namespace kelvo::cleanup {

struct DirEntry {
    std::string path;  // the folder joined with the entry's exact name
    std::string name;  // the name as UTF-8 text, invalid sequences replaced by U+FFFD
    fsmeta::FileFacts facts;  // the entry's own facts as the bulk listing gives them; a link is not followed
};

// The entries of `folder` in the file system's order, without ".DS_Store" and
// ".localized". A folder that cannot be opened lists as empty; an entry that
// cannot be read, or whose metadata cannot be read, is left out.
std::vector<DirEntry> list_dir(const std::string& folder);

}  // namespace kelvo::cleanup
