#pragma once
// The tool's JSON documents: two-space indents, members in the order they are
// added, one line feed after the document. A path is written as the journal
// writes it: the file system's bytes with what is not UTF-8 escaped
// (path_escape, "bad\u0000ffname"), so a reader gets the same bytes back.
// Other text that is not valid UTF-8 (a file name shown as a name, rule
// metadata) is written with U+FFFD instead of failing the whole document.

#include <ostream>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kelvo::cli {

using Json = nlohmann::ordered_json;

void write_json(std::ostream& out, const Json& document);

// A path as a JSON string.
Json path_json(std::string_view path);

}  // namespace kelvo::cli
