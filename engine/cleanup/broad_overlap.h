#pragma once
// Broad categories (app caches, logs) overlap the specific ones: a folder such
// as Library/Caches/Homebrew is listed once, under the specific category.

#include <vector>

#include "engine/cleanup/candidate.h"

namespace kelvo::cleanup {

// Removes every candidate of a broad table category whose path equals, lies
// inside or contains (whole components) the path of a candidate of a category
// that is not broad. The order of the rest is kept. Only table positions are
// looked up; project candidates are never passed here.
void drop_broad_overlaps(std::vector<Candidate>& candidates);

}  // namespace kelvo::cleanup
