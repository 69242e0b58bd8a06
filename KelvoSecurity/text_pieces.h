#pragma once
// Splitting text into its non-empty pieces.

#include <string_view>
#include <vector>

namespace kelvo::security {

// The pieces of `text` between `separator`s, empty pieces dropped. The views
// point into `text`.
std::vector<std::string_view> nonEmptyPieces(std::string_view text, char separator);

}  // namespace kelvo::security
