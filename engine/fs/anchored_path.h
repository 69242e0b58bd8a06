#pragma once
// An entry reached through a descriptor of the folder that holds it. A move
// or a check made relative to that descriptor happens in the folder that was
// opened, whatever links are swapped into the path meanwhile.

#include <string>
#include <string_view>

#include "engine/fs/fsmeta.h"
#include "engine/base/io_error.h"
#include "engine/fs/unique_fd.h"

namespace kelvo {

enum class LinkedParents {
    Refuse,   // a link anywhere above the entry fails with the system's ELOOP or ENOTDIR
    Resolve,  // a link above the entry is resolved once, and the real folder opened without links
};

struct AnchoredPath {
    UniqueFd parent;          // O_PATH descriptor of the holding folder
    std::string parent_path;  // that folder's path, with no link in it
    std::string name;         // the entry's name in the folder

    std::string path() const;
    // The entry's own facts (never following it), read through the descriptor.
    IoResult<fsmeta::FileFacts> facts() const;
    // The holding folder's facts.
    IoResult<fsmeta::FileFacts> parent_facts() const;
};

// Opens the folder above the absolute path `p`, whose last component must be
// a name (not "/", "." or ".."). Errors carry `p` and the errno of the open;
// InvalidInput for a path without a last name.
IoResult<AnchoredPath> anchor(std::string_view p, LinkedParents links);

// Opens the folder `dir` (absolute) as anchor() opens a holding folder;
// `dir` becomes the path it was opened at.
IoResult<UniqueFd> open_folder(std::string& dir, LinkedParents links);

// Whether `error` says the path led nowhere (a component missing), as opposed
// to an entry that stands there but could not be reached.
bool is_missing(const IoError& error);

}  // namespace kelvo
