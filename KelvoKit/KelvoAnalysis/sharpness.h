#pragma once
// How sharp a photo is: the variance of the 4-neighbour Laplacian over a grey
// rendition. Sharp photos have strong edges and a high variance.

#include <cstdint>
#include <span>

#include "KelvoKit/KelvoCore/export.h"

namespace kelvo::kit::Sharpness {

// Below this a photo counts as blurry; exactly 75 is not blurry.
inline constexpr double blurryThreshold = 75;

// `gray`: 8-bit samples, row after row. Every interior pixel is a centre (the
// border rows and columns never are); the result is the population variance
// of their Laplacians, in double. 0 when a side is 2 or less or `gray` holds
// fewer than width x height samples.
KELVOKIT_API double laplacianVariance(std::span<const std::uint8_t> gray, std::int64_t width, std::int64_t height);

}  // namespace kelvo::kit::Sharpness
