#pragma once
// Scripted image requests: each request answers what its field holds (all
// fail until set) and counts its calls. Safe to call from several threads
// once scripted.

#include <atomic>

#include "platform/vision/image_requests.h"

namespace kelvo::platform {

class FakeImageRequests final : public ImageRequests {
public:
    static FeaturePrintObservation floats(const std::vector<float>& values);
    static FeaturePrintObservation doubles(const std::vector<double>& values);

    std::expected<FeaturePrintObservation, ImageRequestError> print_answer =
        std::unexpected(ImageRequestError{"feature print", "not scripted"});
    std::expected<AestheticsObservation, ImageRequestError> aesthetics_answer =
        std::unexpected(ImageRequestError{"aesthetics", "not scripted"});
    std::expected<FaceQualities, ImageRequestError> faces_answer =
        std::unexpected(ImageRequestError{"face quality", "not scripted"});

    mutable std::atomic<int> calls{0};

    std::expected<FeaturePrintObservation, ImageRequestError> feature_print(const cv::Mat&) const override;
    std::expected<AestheticsObservation, ImageRequestError> aesthetics(const cv::Mat&) const override;
    std::expected<FaceQualities, ImageRequestError> face_qualities(const cv::Mat&) const override;
};

}  // namespace kelvo::platform
