#pragma once
// The compact text of a tool's JSON result, as the assistant's models are
// given it: short "key: value" lines, arrays cut to 8 entries, the whole cut to
// a limit of user-perceived characters. Pure; callable from any thread.

#include <cstddef>
#include <string>

#include "KelvoMCP/json.h"

namespace kelvo::mcp::ToolText {

// Lines for `value` while the text is shorter than `limit` characters
// (grapheme clusters); a text longer than `limit` is cut there and ends in
// "…". Keys go in plain text order; whole numbers are written without a
// decimal point (past the signed 64-bit range as "%.0f"), others with one
// decimal; true and false as "yes" and "no"; null gives nothing.
std::string condense(const JSON& value, std::size_t limit);

}  // namespace kelvo::mcp::ToolText
