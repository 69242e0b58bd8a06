#pragma once
// The candidates the category table finds under the home folder.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/cleanup/candidate.h"
#include "engine/guard/home_folders.h"

namespace kelvo::cleanup {

// A candidate of the table category at position `category` for a found path
// and its display name, or none when the name is one of the category's excludes.
std::optional<Candidate> expand(std::size_t category, std::string path, std::string name);

struct TableCandidates {
    std::vector<Candidate> candidates;      // table order, each root in listing order
    std::vector<std::string> needs_access;  // names of categories with a locked, existing root
};

// Every category's roots in table order, each resolved against `folders`. A
// root inside one of `locked` is not
// read; when it exists its category is reported as needing access, once.
TableCandidates table_candidates(const HomeFolders& folders, const std::vector<std::string>& locked);

}  // namespace kelvo::cleanup
