#pragma once
// The picture a photo is analysed on: the library's image of at most 384 x
// 384 (aspect fit), never fetched over the network, as an 8-bit BGR matrix
// that owns its pixels. None when the photo is gone or its image is not on
// this computer. The app and kelvo-photos analyse on the same rendition.

#include <optional>
#include <string>

#include <opencv2/core/mat.hpp>

#include "KelvoKit/KelvoCore/export.h"
#include "platform/photos/photo_platform.h"

namespace kelvo::kit {

inline constexpr int kAnalysisSide = 384;

KELVOKIT_API std::optional<cv::Mat> analysis_rendition(platform::PhotoPlatform& library, const std::string& id);

}  // namespace kelvo::kit
