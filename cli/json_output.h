#pragma once
// The tool's JSON documents: two-space indents, members in the order they are
// added, one line feed after the document. A path goes in with json_path::put:
// its text with U+FFFD where a byte is not UTF-8, and then its exact bytes in
// a member of its own. Other text that is not valid UTF-8 (a file name shown
// as a name, rule metadata) is written with U+FFFD instead of failing the
// whole document.

#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/base/json_path.h"

namespace kelvo::cli {

using Json = nlohmann::ordered_json;

void write_json(std::ostream& out, const Json& document);

}  // namespace kelvo::cli
