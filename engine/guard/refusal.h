#pragma once
// Why the engine will not touch a path. The guard itself gives NotAbsolute to
// PhotosLibrary; the rest are set by callers after they read the entry.

#include <cstdint>
#include <string_view>

namespace kelvo {

enum class Refusal : std::uint8_t {
    NotAbsolute = 0,
    DotDot = 1,
    Protected = 2,
    PhotosLibrary = 3,
    CloudPlaceholder = 4,
    Missing = 5,
    Changed = 6,
};

// The text shown to the person beside the path.
std::string_view refusal_text(Refusal refusal);

}  // namespace kelvo
