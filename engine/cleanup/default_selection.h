#pragma once
// Which items a scan selects by default, and the note that says why not.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/cleanup/category_table.h"
#include "engine/cleanup/scan_result.h"

namespace kelvo::cleanup {

// Sets `selected` and `note` of one table category's sized items, in their
// discovery order, by the category's rule; `now` is the scan's time in whole
// seconds since 1970. An advice-only category selects nothing and notes nothing.
void apply_preselect(const CategoryDef& def, std::vector<CleanupItem>& items, std::int64_t now);

// Sets `selected` and `note` of one project build folder item from the age of
// its project (`project_mtime`, absent counting as 0). Replaces any earlier note.
void select_project_item(CleanupItem& item, std::optional<std::int64_t> project_mtime, std::int64_t now);

}  // namespace kelvo::cleanup
