#pragma once
// One category of a finished scan, from its presentation and its items.

#include <string>
#include <vector>

#include "engine/cleanup/scan_result.h"

namespace kelvo::cleanup {

// Sorts the items largest first (equal sizes keep their order) and adds up
// the category's bytes and selected bytes, stopping at the largest value.
CategoryResult finish(std::string id, std::string name, CategoryGroup group, JunkSafety safety, CategoryAction action,
                      std::string explain, std::vector<CleanupItem> items);

}  // namespace kelvo::cleanup
