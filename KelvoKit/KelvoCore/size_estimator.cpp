/*
 * Guesses the size of a photo or video from its pixel count, length and kind, at fixed rates and
 * with no stored state.
 */
#include "KelvoKit/KelvoCore/size_estimator.h"

#include <algorithm>

namespace kelvo::kit {

namespace {
constexpr double kFullHDPixels = 1'920.0 * 1'080.0;
constexpr double kFullHDBytesPerSecond = 1'500'000;
constexpr double kSmallestVideoScale = 0.25;
constexpr double kPhotoBytesPerPixel = 0.25;
constexpr double kLivePhotoMotionBytes = 2'500'000;
}  // namespace

std::int64_t SizeEstimator::estimate(MediaKind kind, std::int64_t pixelWidth, std::int64_t pixelHeight,
                                     double duration, bool isLivePhoto) {
    // Each side is raised to 1 before multiplying, so two negative sides cannot make a large area;
    // -5 by 8 counts as 8 pixels.
    const std::int64_t pixels = std::max<std::int64_t>(pixelWidth, 1) * std::max<std::int64_t>(pixelHeight, 1);
    double bytes = 0;
    if (kind == MediaKind::video) {
        const double scale = std::max(static_cast<double>(pixels) / kFullHDPixels, kSmallestVideoScale);
        // A NaN duration fails this test too and gets the one-second rate.
        const double rate = duration > 1 ? kFullHDBytesPerSecond * duration : kFullHDBytesPerSecond;
        bytes = scale * rate;
    } else {
        bytes = static_cast<double>(pixels) * kPhotoBytesPerPixel + (isLivePhoto ? kLivePhotoMotionBytes : 0);
    }
    return static_cast<std::int64_t>(bytes);
}

}  // namespace kelvo::kit
