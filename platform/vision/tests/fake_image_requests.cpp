/*
 * Answers image requests with copies of prepared fields and ignores the picture, while floats and
 * doubles pack numbers into print bytes for such a field; the three requests share one counter, so
 * it holds their total.
 */
#include "platform/vision/tests/fake_image_requests.h"

#include <cstring>

namespace kelvo::platform {

namespace {

template <class T>
FeaturePrintObservation bytes_of(PrintElementType type, const std::vector<T>& values) {
    FeaturePrintObservation observation{type, std::vector<std::uint8_t>(values.size() * sizeof(T))};
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!values.empty()) std::memcpy(observation.data.data(), values.data(), observation.data.size());
    return observation;
}

}  // namespace

FeaturePrintObservation FakeImageRequests::floats(const std::vector<float>& values) {
    return bytes_of(PrintElementType::float32, values);
}

FeaturePrintObservation FakeImageRequests::doubles(const std::vector<double>& values) {
    return bytes_of(PrintElementType::float64, values);
}

std::expected<FeaturePrintObservation, ImageRequestError> FakeImageRequests::feature_print(const cv::Mat&) const {
    ++calls;
    return print_answer;
}

std::expected<AestheticsObservation, ImageRequestError> FakeImageRequests::aesthetics(const cv::Mat&) const {
    ++calls;
    return aesthetics_answer;
}

std::expected<FaceQualities, ImageRequestError> FakeImageRequests::face_qualities(const cv::Mat&) const {
    ++calls;
    return faces_answer;
}

}  // namespace kelvo::platform
