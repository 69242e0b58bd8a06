#pragma once
// The storage walk: measures what takes space under one root, in parallel on
// the engine's worker pool, into a size tree.

#include <string_view>

#include "engine/base/cancel_token.h"
#include "engine/base/io_error.h"
#include "engine/tree/tree.h"
#include "engine/tree/walk_options.h"
#include "engine/tree/walk_progress.h"

namespace kelvo::tree {

// Walks `root` into a Tree. Blocks until the walk has finished; the work runs
// on the shared pool and the calling thread waits.
//
// What is counted: allocated bytes of files and symbolic links (links are never
// followed), the root folder's own allocation, each hard-linked file once,
// cloud placeholders as 0 bytes; folders found below the root add no
// allocation of their own. Package and Photos library folders are measured
// whole and become one node; skipped folders are left out; locked and
// other-volume folders are not entered and become NeedsAccess and OtherVolume
// nodes; folders that cannot be listed become Unreadable nodes with their own
// bytes. The root itself is always walked as a plain folder, whatever its name
// or the lists say.
//
// A root that is not a folder (a file, a symbolic link) gives a one-node tree
// of kind File with the root's own allocation. Names inside the tree keep their
// raw bytes, so path_of names items that exist even when their names are not
// UTF-8.
//
// Cancelling: the flag is tested at each folder; folders entered after it was
// set keep only their own bytes and no children, and the tree comes back as
// usual with `cancelled` set.
//
// `counters` must be at zero; the walk adds to them as it goes and `progress`
// (optional) is called as WalkProgressCallback says, always before the walk
// returns.
//
// Errors: "NUL in path" when `root` holds a NUL byte; the system's error when
// the root's own metadata cannot be read (not found, permission denied). A
// failure inside the walk (an exception from `progress`, memory exhausted)
// ends the whole walk promptly and is returned as an error with its text.
IoResult<Tree> scan_tree(std::string_view root, const WalkOptions& options, const CancelToken& cancel,
                         WalkCounters& counters, const WalkProgressCallback& progress);

}  // namespace kelvo::tree
