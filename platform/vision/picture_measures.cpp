/*
 * Scores a picture's exposure, contrast, colourfulness and sharpness from pixel statistics. Each
 * function stands alone and caps its result at 1, so callers can weight and add them.
 */
#include "platform/vision/picture_measures.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace kelvo::platform {

double exposure_measure(const cv::Mat& grey) {
    // A mean of 128 gives 1, 64 gives 0.5 and 0 gives 0.
    return std::clamp(1.0 - std::abs(cv::mean(grey)[0] - 128.0) / 128.0, 0.0, 1.0);
}

double contrast_measure(const cv::Mat& grey) {
    cv::Scalar mean, deviation;
    cv::meanStdDev(grey, mean, deviation);
    return std::min(deviation[0] / 64.0, 1.0);
}

double colourfulness_measure(const cv::Mat& bgr) {
    // One pass over the pixels: the opponent channels' sums and squares.
    double rgSum = 0, rgSquares = 0, ybSum = 0, ybSquares = 0;
    for (int y = 0; y < bgr.rows; ++y) {
        const auto* pixel = bgr.ptr<cv::Vec3b>(y);
        for (int x = 0; x < bgr.cols; ++x) {
            const int blue = pixel[x][0], green = pixel[x][1], red = pixel[x][2];
            const double rg = red - green;
            const double yb = 0.5 * (red + green) - blue;
            rgSum += rg;
            rgSquares += rg * rg;
            ybSum += yb;
            ybSquares += yb * yb;
        }
    }
    const double count = std::max<double>(1, static_cast<double>(bgr.total()));
    const double rgMean = rgSum / count, ybMean = ybSum / count;
    // Rounding can take the variance of a flat picture just below zero, and sqrt would then return
    // NaN.
    const double rgDeviation = std::sqrt(std::max(0.0, rgSquares / count - rgMean * rgMean));
    const double ybDeviation = std::sqrt(std::max(0.0, ybSquares / count - ybMean * ybMean));
    // A uniform tint still counts: blue 100, green 100, red 140 has means 40 and 20, no deviation,
    // so c is about 13.4 and the result 0.22.
    const double c = std::hypot(rgDeviation, ybDeviation) + 0.3 * std::hypot(rgMean, ybMean);
    return std::min(c / 60.0, 1.0);
}

double sharpness_measure(const cv::Mat& grey, double full) {
    cv::Mat laplacian;
    // The Laplacian is signed; an 8-bit result would clip its negative half.
    cv::Laplacian(grey, laplacian, CV_64F);
    cv::Scalar mean, deviation;
    cv::meanStdDev(laplacian, mean, deviation);
    // `full` is the variance that scores 1; it must be above 0, or the divisor is no longer
    // positive.
    return std::min(std::log1p(deviation[0] * deviation[0]) / std::log1p(full), 1.0);
}

}  // namespace kelvo::platform
