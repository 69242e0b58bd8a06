#pragma once
// The three image requests photo analysis asks of the platform: a feature
// print (raw element data with its element type), an aesthetics observation
// (overall score and utility flag) and face capture qualities. Each request
// may fail; the analyzer turns a failure into its fallback or an absent
// value. OpenCvImageRequests is the Linux implementation; tests script
// FakeImageRequests. Implementations must allow concurrent calls.
//
// Every request takes an 8-bit picture: grey, BGR or BGRA (alpha drawn over
// black), as OpenCV decodes it.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core/mat.hpp>

namespace kelvo::platform {

enum class PrintElementType { float32, float64, other };

struct FeaturePrintObservation {
    PrintElementType element_type = PrintElementType::float32;
    std::vector<std::uint8_t> data;  // elements in the machine's byte order
};

struct AestheticsObservation {
    float overall_score = 0;  // -1 (poor) to 1 (pleasing)
    bool is_utility = false;  // a document, receipt or screen rather than a memory
};

// One entry per face found; a face may come without a quality.
using FaceQualities = std::vector<std::optional<float>>;

struct ImageRequestError {
    std::string request;  // "feature print", "aesthetics" or "face quality"
    std::string message;
};

class ImageRequests {
public:
    virtual ~ImageRequests() = default;
    virtual std::expected<FeaturePrintObservation, ImageRequestError> feature_print(const cv::Mat& image) const = 0;
    virtual std::expected<AestheticsObservation, ImageRequestError> aesthetics(const cv::Mat& image) const = 0;
    virtual std::expected<FaceQualities, ImageRequestError> face_qualities(const cv::Mat& image) const = 0;
};

}  // namespace kelvo::platform
