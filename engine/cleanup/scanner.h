#pragma once
// The junk scanner: the category table, and on request the build folders
// inside the person's projects, turned into sized categories with a default
// selection. It reads the disk and changes nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/cancel_token.h"
#include "engine/cleanup/scan_result.h"
#include "engine/base/clock.h"
#include "engine/guard/home_folders.h"
#include "engine/base/path_components.h"
#include "engine/guard/safety.h"

namespace kelvo::cleanup {

// Paths compared component by component, so "/a/b/" and "/a/b" are one entry.
using PathSet = path::PathSet;

// Called with (done, total) as candidates are sized, from pool workers, several
// at once and possibly out of order; a report with done == total is the last.
using SizingProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Scans the home folder of `folders`, its XDG folders standing for the
// table's ".cache", ".config" and ".local/share". Candidates under `ignored`, or refused by `safety`, are left
// out; roots inside `locked` (empty when Full Disk Access is granted) are not
// read, and those that exist are named in `needs_access`. Project build
// folders are searched only when `include_projects` is set. Once `cancel` is
// set the scan stops sizing and returns what it has; it never fails: what
// cannot be read is not found. `on_progress` may be empty. `clock` gives the
// scan's time for the age rules.
ScanResult scan_categories(const HomeFolders& folders, const safety::Safety& safety, const PathSet& ignored,
                           const std::vector<std::string>& locked, bool include_projects, const CancelToken& cancel,
                           const SizingProgress& on_progress, const Clock& clock = Clock::system());

}  // namespace kelvo::cleanup
