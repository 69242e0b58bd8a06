#pragma once
// The picture a photo is analysed on: the library's image of at most 384 x
// 384 (aspect fit), never fetched over the network, as an 8-bit BGR matrix
// that owns its pixels. None when the photo is gone or its image is not on
// this computer.

#include <optional>
#include <string>

#include <opencv2/core/mat.hpp>

#include "platform/photos/photo_platform.h"

namespace kelvo::photos_tool {

inline constexpr int kAnalysisSide = 384;

std::optional<cv::Mat> analysis_rendition(platform::PhotoPlatform& library, const std::string& id);

}  // namespace kelvo::photos_tool
