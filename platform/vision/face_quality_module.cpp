// The entry point of kelvo-face-quality.so (face_quality_module.h): the one
// symbol the module exports. Nothing thrown inside leaves it.

#include "platform/vision/face_quality_module.h"

#include "platform/vision/haar_face_qualities.h"

namespace kelvo::platform {

namespace {

std::expected<FaceQualities, ImageRequestError> faceQualities(const cv::Mat& image,
                                                              const std::string& cascade_folder) noexcept {
    try {
        return haar_face_qualities(image, cascade_folder);
    } catch (const std::exception& error) {
        return std::unexpected(ImageRequestError{"face quality", error.what()});
    }
}

}  // namespace

}  // namespace kelvo::platform

extern "C" __attribute__((visibility("default"))) const kelvo::platform::FaceQualityModule* kelvo_face_quality() {
    static const kelvo::platform::FaceQualityModule module{.face_qualities = kelvo::platform::faceQualities};
    return &module;
}
