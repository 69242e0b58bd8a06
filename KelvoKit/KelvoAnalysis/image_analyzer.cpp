/*
 * Gathers a photo's measures side by side and joins them into one record. Three platform requests
 * run as tasks, each writing to a local of its own, while the calling thread works out the
 * sharpness; after the wait the results are read without locks. Errors are turned into values at
 * each step, so one failed measure leaves the others intact. The sharpness and the small colour
 * print both start from the same drawing of the picture over black.
 */
#include "KelvoKit/KelvoAnalysis/image_analyzer.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>

#include <opencv2/imgproc.hpp>
#include <tbb/task_group.h>

#include "KelvoKit/KelvoAnalysis/sharpness.h"
#include "KelvoKit/KelvoAnalysis/vector_math.h"
#include "platform/vision/bgr_over_black.h"

namespace kelvo::kit {

namespace {

constexpr int kSharpnessWidth = 256;
constexpr int kTinySide = 16;

// A request that throws counts as a failed one: nothing crosses the task boundary.
template <class Request>
auto guarded(Request request) -> decltype(request()) {
    // Both handlers return the request's own result type, so callers see a thrown error just as
    // they see a returned one.
    try {
        return request();
    } catch (const std::exception& e) {
        return std::unexpected(platform::ImageRequestError{"image request", e.what()});
    } catch (...) {
        return std::unexpected(platform::ImageRequestError{"image request", "unknown failure"});
    }
}

template <class T>
std::vector<float> read_elements(const std::vector<std::uint8_t>& data) {
    // Whole elements only: 10 bytes of 4-byte floats give 2 values, and the last 2 bytes are
    // ignored.
    std::vector<float> values(data.size() / sizeof(T));
    for (std::size_t i = 0; i < values.size(); ++i) {
        T value;
        // Copied out because the bytes need not be aligned for T, and reading them through a cast
        // pointer would be undefined.
        std::memcpy(&value, data.data() + i * sizeof(T), sizeof(T));
        values[i] = static_cast<float>(value);
    }
    return values;
}

}  // namespace

ImageAnalyzer::ImageAnalyzer(const platform::ImageRequests& requests) : requests_(&requests) {}

ImageSignals ImageAnalyzer::analyze(const cv::Mat& image, const std::string& id) const {
    // Optional only so that they can start empty; each task fills its own.
    std::optional<std::expected<platform::FeaturePrintObservation, platform::ImageRequestError>> print;
    std::optional<std::expected<platform::AestheticsObservation, platform::ImageRequestError>> aesthetics;
    std::optional<std::expected<platform::FaceQualities, platform::ImageRequestError>> faces;

    tbb::task_group group;
    group.run([&] { print = guarded([&] { return requests_->feature_print(image); }); });
    group.run([&] { aesthetics = guarded([&] { return requests_->aesthetics(image); }); });
    group.run([&] { faces = guarded([&] { return requests_->face_qualities(image); }); });
    double sharp = 0;
    // An exception leaving here would skip the wait below while tasks still write to this frame's
    // locals.
    try {
        sharp = sharpness(image);
    } catch (const std::exception&) {
        sharp = 0;  // as when the grey bitmap cannot be made
    }
    // Nothing the tasks write may be read before this point.
    group.wait();

    std::vector<float> featurePrint = *print ? floats(**print) : std::vector<float>{};
    // Covers a failed request as well as an observation that holds no usable elements.
    if (featurePrint.empty()) {
        try {
            featurePrint = tinyPrint(image);
        } catch (const std::exception&) {
            featurePrint.clear();
        }
    }

    std::optional<float> score;
    bool isUtility = false;
    if (*aesthetics) {
        score = (*aesthetics)->overall_score;
        isUtility = (*aesthetics)->is_utility;
    }

    // The best face speaks for the photo: qualities of none, 0.4 and 0.7 give 0.7. Without any
    // measured face it stays empty, which is not the same as 0.
    std::optional<float> faceQuality;
    if (*faces)
        for (const auto& quality : **faces)
            if (quality && (!faceQuality || *quality > *faceQuality)) faceQuality = quality;

    return ImageSignals(id, VectorMath::normalized(std::move(featurePrint)), score, isUtility, faceQuality, sharp,
                        ImageSignals::currentVersion);
}

double ImageAnalyzer::sharpness(const cv::Mat& image) {
    const auto bgr = platform::bgr_over_black(image);
    if (!bgr) return 0;
    const double width = std::max(image.cols, 1);
    // A 4000 x 3000 picture becomes 256 x 192. A 1000 x 5 strip would come to 1 row and is raised
    // to 3, the least that has an inner row for the Laplacian.
    const int height = std::max(static_cast<int>(static_cast<double>(image.rows) * kSharpnessWidth / width), 3);
    cv::Mat gray = cv::Mat::zeros(height, kSharpnessWidth, CV_8UC1);
    // An empty picture leaves the matrix black, and its variance is 0.
    if (!bgr->empty()) {
        cv::Mat full;
        cv::cvtColor(*bgr, full, cv::COLOR_BGR2GRAY);
        // The target already has the right size and type, so its buffer is filled in place and
        // stays one unbroken block, as the span below needs.
        cv::resize(full, gray, gray.size(), 0, 0, cv::INTER_AREA);
    }
    return Sharpness::laplacianVariance(std::span(gray.data, gray.total()), kSharpnessWidth, height);
}

std::vector<float> ImageAnalyzer::tinyPrint(const cv::Mat& image) {
    const auto bgr = platform::bgr_over_black(image);
    if (!bgr) return {};
    cv::Mat tiny = cv::Mat::zeros(kTinySide, kTinySide, CV_8UC3);
    if (!bgr->empty()) cv::resize(*bgr, tiny, tiny.size(), 0, 0, cv::INTER_AREA);

    constexpr int kSamples = kTinySide * kTinySide;
    std::vector<float> print;
    print.reserve(3 * kSamples);
    // Red, green, blue, although OpenCV holds blue first.
    for (int channel : {2, 1, 0}) {
        // Sums of 256 bytes reach at most 65280, which a float holds exactly.
        float sum = 0;
        for (int i = 0; i < kSamples; ++i) sum += static_cast<float>(tiny.data[i * 3 + channel]);
        const float mean = sum / kSamples;
        // Centring takes out overall brightness: with a mean of 100, a sample of 130 becomes 30. A
        // picture of one flat colour gives all zeros.
        for (int i = 0; i < kSamples; ++i) print.push_back(static_cast<float>(tiny.data[i * 3 + channel]) - mean);
    }
    return print;
}

std::vector<float> ImageAnalyzer::floats(const platform::FeaturePrintObservation& observation) {
    switch (observation.element_type) {
        case platform::PrintElementType::float32: return read_elements<float>(observation.data);
        case platform::PrintElementType::float64: return read_elements<double>(observation.data);
        case platform::PrintElementType::other: return {};
    }
    return {};
}

}  // namespace kelvo::kit
