#pragma once
// generate and import run in a second program beside kelvo-photos,
// kelvo-photos-media: they need OpenCV's image and video codecs and libexiv2,
// whose shared libraries (some 240 of them on Debian) would otherwise load
// at the start of every command, index among them.

#include <string_view>

#include "KelvoKit/tools/kelvo_photos/harness.h"

namespace kelvo::photos_tool {

inline constexpr std::string_view kMediaHelper = "kelvo-photos-media";

// Replaces this process with "kelvo-photos-media COMMAND ARGS..." from this
// program's folder; returns only when that fails (kFailure, with the reason).
int run_in_media_helper(std::string_view command, const Invocation& invocation);

}  // namespace kelvo::photos_tool
