#pragma once
// Putting one item back where it came from, never on top of anything: the
// history's put-back from the Trash and the quarantine's restore.

#include <string>

#include "engine/base/io_error.h"
#include "engine/guard/safety.h"

namespace kelvo {

enum class PutBack {
    Placed,    // the item now stands at its place
    Occupied,  // something stands there (a dangling link too); nothing moved
};

// Whether anything stands at `path`, a dangling link included.
bool occupied(const std::string& path);

// Moves `from` to `to`, first creating the missing folders above `to`. Never
// replaces: what stands at `to` before the move, or appears there during it,
// is Occupied, with nothing moved and no folder created in the first case.
// The move is made between descriptors of the two folders, and the folder
// `to` really lands in (links above it resolved) must pass `guard`: a place
// the guard refuses fails with the refusal's text (PermissionDenied), nothing
// moved. Other errors: the error of creating a folder above `to` or of
// opening either folder, or the system's error of the rename (with `to` as
// its path); the caller decides on the wording of Occupied.
IoResult<PutBack> put_back(const safety::Safety& guard, const std::string& from, const std::string& to);

}  // namespace kelvo
