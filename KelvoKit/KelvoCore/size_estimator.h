#pragma once
// A guess of an asset's bytes for when the library reports no file size:
// a quarter byte per pixel for photos (2,500,000 more for a Live Photo's
// motion), 1,500,000 bytes per second of a 1080p frame for videos.

#include <cstdint>

#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoCore/media_kind.h"

namespace kelvo::kit {

struct KELVOKIT_API SizeEstimator {
    // Pixel sizes below 1 count as 1; a video of one second or less counts as
    // one second, and its frame scale is at least 0.25. Cut toward zero.
    static std::int64_t estimate(MediaKind kind, std::int64_t pixelWidth, std::int64_t pixelHeight, double duration,
                                 bool isLivePhoto);
};

}  // namespace kelvo::kit
