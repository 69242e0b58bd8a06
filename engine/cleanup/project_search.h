#pragma once
// The search for dependency and build folders (node_modules, target, Pods,
// .venv, ...) inside the person's projects under the home folder's project roots.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/cancel_token.h"
#include "engine/cleanup/candidate.h"

namespace kelvo::cleanup {

struct ProjectSearch {
    // Build folders in project-root order, each root's own order kept; a path
    // found twice (for instance through "Code" and "code" on a case-insensitive
    // disk) is listed once.
    std::vector<Candidate> candidates;
    // A project root exists inside a folder that needs Full Disk Access.
    bool needs_access = false;
};

// Searches every project root that exists as a folder (links followed) and is
// not inside `locked`, one pool task per root. Blocks until done; a set
// `cancel` stops every search at its next folder and keeps what was found.
ProjectSearch find_projects(const std::string& home, const std::vector<std::string>& locked,
                            const CancelToken& cancel);

// Appends the build folders found at and below `folder` to `out`; `depth` is
// 0 for a project root. Sub-folders are searched in parallel on the pool and
// their finds joined in listing order.
void search(const std::string& folder, std::size_t depth, const CancelToken& cancel, std::vector<Candidate>& out);

}  // namespace kelvo::cleanup
