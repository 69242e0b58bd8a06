#pragma once
// An 8-bit grey, BGR or BGRA picture as 8-bit BGR, transparent areas drawn
// over black (each colour scaled by its alpha), as a bitmap without alpha
// shows it. None for any other depth or channel count.

#include <optional>

#include <opencv2/core/mat.hpp>

namespace kelvo::platform {

std::optional<cv::Mat> bgr_over_black(const cv::Mat& image);

}  // namespace kelvo::platform
