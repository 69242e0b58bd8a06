#pragma once
// Face search lives in its own module, kelvo-face-quality.so in the app
// folder's Contents/Frameworks: OpenCV's object detection brings its neural
// network, calibration and feature libraries with protobuf, which a start
// would otherwise load for a request made only by a photo analysis.

#include <expected>
#include <string>

#include "platform/vision/image_requests.h"

namespace kelvo::platform {

// What the module offers.
struct FaceQualityModule {
    // haar_face_qualities. Never throws.
    std::expected<FaceQualities, ImageRequestError> (*face_qualities)(const cv::Mat& image,
                                                                     const std::string& cascade_folder) noexcept;
};

inline constexpr const char* kFaceQualityModule = "kelvo-face-quality.so";
// extern "C" const FaceQualityModule* kelvo_face_quality() in the module.
inline constexpr const char* kFaceQualityEntry = "kelvo_face_quality";

}  // namespace kelvo::platform
