/*
 * Turns an 8-bit image with one, three or four channels into three-channel BGR, with transparency
 * blended onto black.
 */
#include "platform/vision/bgr_over_black.h"

#include <opencv2/imgproc.hpp>

namespace kelvo::platform {

std::optional<cv::Mat> bgr_over_black(const cv::Mat& image) {
    if (image.depth() != CV_8U) return std::nullopt;
    if (image.empty()) return cv::Mat(0, 0, CV_8UC3);
    cv::Mat bgr;
    switch (image.channels()) {
        case 1: cv::cvtColor(image, bgr, cv::COLOR_GRAY2BGR); return bgr;
        // Shares its pixels with `image`; nothing is copied.
        case 3: return image;
        case 4: {
            cv::Mat premultiplied;
            // mRGBA keeps the channel order, so BGRA comes back premultiplied BGRA.
            cv::cvtColor(image, premultiplied, cv::COLOR_RGBA2mRGBA);
            // Colours are already scaled by alpha, so dropping it leaves the blend over black: 200
            // at alpha 128 gives about 100.
            cv::cvtColor(premultiplied, bgr, cv::COLOR_BGRA2BGR);
            return bgr;
        }
        default: return std::nullopt;
    }
}

}  // namespace kelvo::platform
