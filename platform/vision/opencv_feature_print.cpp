// The feature print: four blocks that each answer one question about the
// picture, so that copies and re-encodes land almost on top of each other,
// frames of one series (a few percent of shift, another exposure, slight
// blur) stay close, and unrelated scenes fall far apart. The weights were
// tuned on generated series; bench/results/photo-analysis.md holds
// the distances they give.

#include <algorithm>
#include <cmath>
#include <cstring>

#include <opencv2/imgproc.hpp>

#include "platform/vision/bgr_over_black.h"
#include "platform/vision/opencv_image_requests.h"

namespace kelvo::platform {

namespace {

// Squares add up to 1, so a print made of unit blocks has unit length.
constexpr float kShapeWeight = 0.46f;
constexpr float kColourLayoutWeight = 0.54f;
constexpr float kHistogramWeight = 0.54f;
constexpr float kEdgeWeight = 0.4530f;  // sqrt(1 - 0.46² - 0.54² - 0.54²)

constexpr int kShapeSide = 8;        // 8 x 8 DCT frequencies, DC left out: 63
constexpr int kLayoutCells = 6;      // 6 x 6 x 3 Lab: 108
constexpr int kHueBins = 8, kSaturationBins = 3, kGreyBins = 8;  // 32
constexpr int kEdgeCells = 4, kOrientations = 6;                 // 96
constexpr int kSmallestSide = 8;

void append_unit(std::vector<float>& print, const std::vector<float>& block, float weight) {
    double sum = 0;
    for (float v : block) sum += static_cast<double>(v) * v;
    const double scale = sum > 0 ? weight / std::sqrt(sum) : 0;
    for (float v : block) print.push_back(static_cast<float>(v * scale));
}

// Where light and dark sit: the lowest DCT frequencies. The DC term (overall
// brightness) stays out, so another exposure moves the block little.
std::vector<float> shape_block(const cv::Mat& grey) {
    cv::Mat small, frequencies;
    cv::resize(grey, small, cv::Size(32, 32), 0, 0, cv::INTER_AREA);
    small.convertTo(small, CV_32F);
    cv::dct(small, frequencies);
    std::vector<float> block;
    for (int y = 0; y < kShapeSide; ++y)
        for (int x = 0; x < kShapeSide; ++x)
            if (x || y) block.push_back(frequencies.at<float>(y, x));
    return block;
}

// Where the colours sit: a coarse Lab grid, each channel centred on its mean.
std::vector<float> colour_layout_block(const cv::Mat& bgr) {
    cv::Mat small, lab;
    cv::resize(bgr, small, cv::Size(kLayoutCells, kLayoutCells), 0, 0, cv::INTER_AREA);
    small.convertTo(small, CV_32FC3, 1.0 / 255);
    cv::cvtColor(small, lab, cv::COLOR_BGR2Lab);
    const cv::Scalar mean = cv::mean(lab);
    std::vector<float> block;
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < kLayoutCells; ++y)
            for (int x = 0; x < kLayoutCells; ++x)
                block.push_back(lab.at<cv::Vec3f>(y, x)[c] - static_cast<float>(mean[c]));
    return block;
}

// Which colours: hue and saturation bins for coloured pixels, brightness bins
// for nearly grey ones; square roots, so the distance is Hellinger's. A pixel
// near a saturation or brightness boundary, or between grey and coloured,
// is shared between its two bins: a re-encode that nudges it then moves the
// counts a little instead of a whole pixel.
std::vector<float> histogram_block(const cv::Mat& bgr) {
    constexpr int kGreyFirst = kHueBins * kSaturationBins;
    constexpr float kColourFrom = 40, kColourRamp = 10;  // grey below 35, coloured from 45
    cv::Mat small, hsv;
    cv::resize(bgr, small, cv::Size(64, 64), 0, 0, cv::INTER_AREA);
    cv::cvtColor(small, hsv, cv::COLOR_BGR2HSV);
    std::vector<float> counts(kGreyFirst + kGreyBins, 0.0f);
    // Spreads `weight` over bins first + [0, bins) at the fractional bin `at`.
    auto share = [&](int first, int bins, float at, float weight) {
        at = std::clamp(at, 0.0f, static_cast<float>(bins - 1));
        const int low = static_cast<int>(at), high = std::min(bins - 1, low + 1);
        counts[first + low] += weight * (1 - (at - low));
        counts[first + high] += weight * (at - low);
    };
    for (int y = 0; y < hsv.rows; ++y)
        for (int x = 0; x < hsv.cols; ++x) {
            const cv::Vec3b p = hsv.at<cv::Vec3b>(y, x);
            const float colour =
                std::clamp((std::min(p[1], p[2]) - kColourFrom) / kColourRamp + 0.5f, 0.0f, 1.0f);
            if (colour < 1) share(kGreyFirst, kGreyBins, p[2] * kGreyBins / 256.0f - 0.5f, 1 - colour);
            if (colour > 0) {
                const int hue = std::min(kHueBins - 1, p[0] * kHueBins / 180);
                share(hue * kSaturationBins, kSaturationBins,
                      (p[1] - kColourFrom) * kSaturationBins / (256 - kColourFrom) - 0.5f, colour);
            }
        }
    for (float& c : counts) c = std::sqrt(c);
    return counts;
}

// The structure: edge strength by orientation in a 4 x 4 grid. The grey is
// reduced in floating point: rounded to whole levels, the gentle gradients of
// a sky become steps that a re-encode moves about.
std::vector<float> edge_block(const cv::Mat& grey) {
    cv::Mat levels, small, dx, dy;
    grey.convertTo(levels, CV_32F);
    cv::resize(levels, small, cv::Size(64, 64), 0, 0, cv::INTER_AREA);
    cv::Sobel(small, dx, CV_32F, 1, 0);
    cv::Sobel(small, dy, CV_32F, 0, 1);
    std::vector<float> block(kEdgeCells * kEdgeCells * kOrientations, 0.0f);
    const int cell = 64 / kEdgeCells;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float gx = dx.at<float>(y, x), gy = dy.at<float>(y, x);
            const float magnitude = std::sqrt(gx * gx + gy * gy);
            if (magnitude <= 0) continue;
            float angle = std::atan2(gy, gx);
            if (angle < 0) angle += static_cast<float>(CV_PI);
            const int bin = std::min(kOrientations - 1, static_cast<int>(angle / CV_PI * kOrientations));
            block[((y / cell) * kEdgeCells + x / cell) * kOrientations + bin] += magnitude;
        }
    for (float& v : block) v = std::sqrt(v);
    return block;
}

}  // namespace

std::expected<FeaturePrintObservation, ImageRequestError> OpenCvImageRequests::feature_print(
    const cv::Mat& image) const {
    auto bgr = bgr_over_black(image);
    if (!bgr) return std::unexpected(ImageRequestError{"feature print", "not an 8-bit grey, BGR or BGRA image"});
    if (bgr->cols < kSmallestSide || bgr->rows < kSmallestSide)
        return std::unexpected(ImageRequestError{"feature print", "the image is smaller than 8 x 8"});
    cv::Mat grey;
    cv::cvtColor(*bgr, grey, cv::COLOR_BGR2GRAY);

    std::vector<float> print;
    print.reserve(kPrintLength);
    append_unit(print, shape_block(grey), kShapeWeight);
    append_unit(print, colour_layout_block(*bgr), kColourLayoutWeight);
    append_unit(print, histogram_block(*bgr), kHistogramWeight);
    append_unit(print, edge_block(grey), kEdgeWeight);

    FeaturePrintObservation observation{PrintElementType::float32, std::vector<std::uint8_t>(print.size() * sizeof(float))};
    std::memcpy(observation.data.data(), print.data(), observation.data.size());
    return observation;
}

}  // namespace kelvo::platform
