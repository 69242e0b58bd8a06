/*
 * Declares the text and JSON forms of the journal's batches for the history command.
 */
#pragma once

#include <ostream>
#include <vector>

#include "cli/json_output.h"
#include "engine/journal/journal.h"

namespace kelvo::cli {

void print_history_text(std::ostream& out, const std::vector<Batch>& batches);
Json history_json(const std::vector<Batch>& batches);

}  // namespace kelvo::cli
