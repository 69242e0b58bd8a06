#include "platform/vision/opencv_image_requests.h"

#include <cstdio>
#include <string>

#include "platform/loadable_module.h"
#include "platform/vision/face_quality_module.h"

namespace kelvo::platform {

namespace {

std::expected<const FaceQualityModule*, std::string> loadModule() {
    auto entry = module_entry(kFaceQualityModule, kFaceQualityEntry);
    if (!entry) {
        // A failed request leaves no trace in an analysis: say once why faces are never found.
        std::fprintf(stderr, "kelvo: no face search: %s\n", entry.error().c_str());
        return std::unexpected(std::move(entry.error()));
    }
    using Entry = const FaceQualityModule* (*)();
    return reinterpret_cast<Entry>(*entry)();
}

}  // namespace

// The search runs in the face quality module, loaded with the first request.
std::expected<FaceQualities, ImageRequestError> OpenCvImageRequests::face_qualities(const cv::Mat& image) const {
    static const std::expected<const FaceQualityModule*, std::string> module = loadModule();
    if (!module) return std::unexpected(ImageRequestError{"face quality", module.error()});
    return (*module)->face_qualities(image, cascade_folder_);
}

}  // namespace kelvo::platform
