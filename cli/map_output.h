#pragma once
// The output of `map` and `large`: the whole tree's summary and the listed nodes.

#include <ostream>
#include <vector>

#include "cli/json_output.h"
#include "engine/tree/tree.h"

namespace kelvo::cli {

void print_map_text(std::ostream& out, const tree::Tree& tree, const std::vector<tree::NodeId>& listed);
Json map_json(const tree::Tree& tree, const std::vector<tree::NodeId>& listed);

}  // namespace kelvo::cli
