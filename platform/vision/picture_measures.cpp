#include "platform/vision/picture_measures.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace kelvo::platform {

double exposure_measure(const cv::Mat& grey) {
    return std::clamp(1.0 - std::abs(cv::mean(grey)[0] - 128.0) / 128.0, 0.0, 1.0);
}

double contrast_measure(const cv::Mat& grey) {
    cv::Scalar mean, deviation;
    cv::meanStdDev(grey, mean, deviation);
    return std::min(deviation[0] / 64.0, 1.0);
}

double colourfulness_measure(const cv::Mat& bgr) {
    cv::Mat channels[3];
    cv::Mat floats;
    bgr.convertTo(floats, CV_32FC3);
    cv::split(floats, channels);
    const cv::Mat rg = channels[2] - channels[1];
    const cv::Mat yb = 0.5 * (channels[2] + channels[1]) - channels[0];
    cv::Scalar rgMean, rgDeviation, ybMean, ybDeviation;
    cv::meanStdDev(rg, rgMean, rgDeviation);
    cv::meanStdDev(yb, ybMean, ybDeviation);
    const double c = std::hypot(rgDeviation[0], ybDeviation[0]) + 0.3 * std::hypot(rgMean[0], ybMean[0]);
    return std::min(c / 60.0, 1.0);
}

double sharpness_measure(const cv::Mat& grey, double full) {
    cv::Mat laplacian;
    cv::Laplacian(grey, laplacian, CV_64F);
    cv::Scalar mean, deviation;
    cv::meanStdDev(laplacian, mean, deviation);
    return std::min(std::log1p(deviation[0] * deviation[0]) / std::log1p(full), 1.0);
}

}  // namespace kelvo::platform
