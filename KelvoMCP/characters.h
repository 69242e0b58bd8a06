#pragma once
// Cutting agent-supplied names by user-perceived characters (grapheme
// clusters), not bytes, so a name never ends inside a character.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo::mcp {

// The first `count` user-perceived characters of UTF-8 `text`.
std::string firstCharacters(std::string_view text, std::size_t count);

}  // namespace kelvo::mcp
