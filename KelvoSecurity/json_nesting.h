#pragma once
// How deeply a JSON text nests, found in one pass over its bytes before any
// parser builds it: a file of millions of "[" would otherwise become a tree of
// millions of levels.

#include <string_view>

namespace kelvo::security {

// True when arrays and objects in `text` nest at most `maxDepth` deep,
// brackets inside strings not counted. Exact for any text a parser accepts
// and for the part of any other text it reads before it fails.
bool jsonNestingWithin(std::string_view text, int maxDepth);

}  // namespace kelvo::security
