#pragma once
// Small measures of an 8-bit picture that the aesthetics and face requests
// share, each in [0, 1].

#include <opencv2/core/mat.hpp>

namespace kelvo::platform {

// 1 for a mean grey of 128, falling to 0 at black or white.
double exposure_measure(const cv::Mat& grey);
// The grey's standard deviation against 64, capped at 1.
double contrast_measure(const cv::Mat& grey);
// Hasler and Süsstrunk's colourfulness of a BGR picture against 60, capped at 1.
double colourfulness_measure(const cv::Mat& bgr);
// The Laplacian variance of the grey, on a log scale that reaches 1 at `full`.
double sharpness_measure(const cv::Mat& grey, double full);

}  // namespace kelvo::platform
