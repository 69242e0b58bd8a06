// Aesthetics without a model: a pleasing photo here is well exposed, has
// contrast, colour and sharp detail. Documents and screens are told apart by
// a large flat light background with little colour, or by dense strokes of
// text on little colour.

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "platform/vision/bgr_over_black.h"
#include "platform/vision/opencv_image_requests.h"
#include "platform/vision/picture_measures.h"

namespace kelvo::platform {

namespace {

constexpr int kWorkingWidth = 256;

// The share of pixels within 8 grey levels of the most common light level.
double light_background_share(const cv::Mat& grey) {
    int histogram[256] = {};
    for (int y = 0; y < grey.rows; ++y)
        for (int x = 0; x < grey.cols; ++x) ++histogram[grey.at<unsigned char>(y, x)];
    const int mode = static_cast<int>(std::max_element(histogram + 160, histogram + 256) - histogram);
    int near = 0;
    for (int level = std::max(0, mode - 8); level <= std::min(255, mode + 8); ++level) near += histogram[level];
    return static_cast<double>(near) / static_cast<double>(grey.total());
}

double edge_share(const cv::Mat& grey) {
    cv::Mat edges;
    cv::Canny(grey, edges, 80, 160);
    return static_cast<double>(cv::countNonZero(edges)) / static_cast<double>(grey.total());
}

}  // namespace

std::expected<AestheticsObservation, ImageRequestError> OpenCvImageRequests::aesthetics(const cv::Mat& image) const {
    auto bgr = bgr_over_black(image);
    if (!bgr || bgr->empty()) return std::unexpected(ImageRequestError{"aesthetics", "no 8-bit picture to measure"});
    cv::Mat small, grey;
    const int height = std::max(1, bgr->rows * kWorkingWidth / std::max(1, bgr->cols));
    cv::resize(*bgr, small, cv::Size(kWorkingWidth, height), 0, 0, cv::INTER_AREA);
    cv::cvtColor(small, grey, cv::COLOR_BGR2GRAY);

    const double colour = colourfulness_measure(small);
    const double quality = 0.3 * exposure_measure(grey) + 0.25 * contrast_measure(grey) + 0.2 * colour +
                           0.25 * sharpness_measure(grey, 2000);
    const bool flatLightPage = light_background_share(grey) >= 0.5 && colour < 0.2;
    const bool denseText = edge_share(grey) >= 0.06 && colour < 0.15;
    return AestheticsObservation{static_cast<float>(std::clamp(2 * quality - 1, -1.0, 1.0)), flatLightPage || denseText};
}

}  // namespace kelvo::platform
