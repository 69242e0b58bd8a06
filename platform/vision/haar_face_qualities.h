#pragma once
// OpenCvImageRequests' face qualities (opencv_image_requests.h) on OpenCV's
// object detection, built into the face quality module (face_quality_module.h).

#include <string>

#include "platform/vision/image_requests.h"

namespace kelvo::platform {

// The faces of `image` with their qualities, searched with the cascades in
// `cascade_folder`; fails when they can't be loaded or the picture is not 8-bit.
std::expected<FaceQualities, ImageRequestError> haar_face_qualities(const cv::Mat& image, const std::string& cascade_folder);

}  // namespace kelvo::platform
