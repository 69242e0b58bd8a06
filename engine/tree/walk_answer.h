#pragma once
// The answers a visitor of the parallel walk gives, and how the walk's root
// is opened (see parallel_walk.h).

namespace kelvo::tree {

enum class Visit {
    Continue,  // go on; for a folder entry: walk into it
    Skip,      // leave this entry (or, from enter, this folder) alone
    Stop,      // end the whole walk, keeping what was found
};

enum class RootLinks {
    NoFollow,  // a root that is a symbolic link is not opened
    Follow,    // a root that is a symbolic link to a folder is walked
};

}  // namespace kelvo::tree
