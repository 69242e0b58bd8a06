#pragma once
// The tool's JSON documents: two-space indents, members in the order they are
// added, one line feed after the document. Text that is not valid UTF-8 (a
// file name from a foreign volume) is written with U+FFFD, as the engine's
// other records do, instead of failing the whole document.

#include <ostream>

#include <nlohmann/json.hpp>

namespace kelvo::cli {

using Json = nlohmann::ordered_json;

void write_json(std::ostream& out, const Json& document);

}  // namespace kelvo::cli
