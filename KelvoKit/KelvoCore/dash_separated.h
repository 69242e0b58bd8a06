#pragma once
// Reading the dash-separated texts of month keys (2024-03) and the store's
// day keys (2024-03-09). Internal to KelvoKit.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvo::kit {

// `text` split at every "-", empty pieces dropped (so leading, trailing and
// doubled dashes make none). The pieces view `text`.
std::vector<std::string_view> dashSeparatedPieces(std::string_view text);

// An optional "+" and one or more ASCII digits within the signed 64-bit
// range; none for anything else.
std::optional<std::int64_t> decimalInteger(std::string_view piece);

}  // namespace kelvo::kit
