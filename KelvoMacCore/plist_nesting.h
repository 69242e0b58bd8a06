#pragma once
// The property list reader recurses once per nested array or dictionary, so a
// crafted Info.plist nested deeply enough would overflow the stack. Real ones
// nest a handful of levels; anything deeper is not read at all.

#include <string_view>

namespace kelvo::maccore {

inline constexpr int kMaxPlistNesting = 64;

// True when the XML or binary property list in `data` nests arrays,
// dictionaries and sets at most `maxDepth` deep (and, for the binary form, is
// well formed enough to tell).
bool plistNestingWithin(std::string_view data, int maxDepth = kMaxPlistNesting);

}  // namespace kelvo::maccore
