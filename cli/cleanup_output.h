/*
 * Declares the text and JSON forms of a cleanup scan's result, between which the cleanup command
 * picks by --json.
 */
#pragma once

#include <ostream>
#include <vector>

#include "cli/json_output.h"
#include "engine/cleanup/scan_result.h"

namespace kelvo::cli {

void print_cleanup_text(std::ostream& out, const std::vector<cleanup::CategoryResult>& categories);
Json cleanup_json(const std::vector<cleanup::CategoryResult>& categories);

}  // namespace kelvo::cli
