#pragma once
// ImageAnalyzer: one photo's pixels into its ImageSignals. The feature print,
// the aesthetics and the face qualities come from the platform's image
// requests and run at once on a oneTBB task group, while the sharpness is
// measured on the calling thread; a 16 x 16 colour print stands in for a
// feature print the platform cannot give. Nothing fails: a missing measure
// is left empty or replaced by its fallback. Holds no state but the requests
// it asks, so one analyzer may serve many threads at once.
//
// Pictures are OpenCV matrices of 8-bit grey, BGR or BGRA pixels; alpha is
// drawn over black. Any other kind of matrix yields a sharpness of 0 and no
// tiny print.

#include <string>
#include <vector>

#include <opencv2/core/mat.hpp>

#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoCore/image_signals.h"
#include "platform/vision/image_requests.h"

namespace kelvo::kit {

class KELVOKIT_API ImageAnalyzer {
public:
    // Asks `requests`, which must outlive the analyzer.
    explicit ImageAnalyzer(const platform::ImageRequests& requests);

    // The signals of the photo `id` (version 2); the print has unit length
    // unless it is empty or all zeros.
    ImageSignals analyze(const cv::Mat& image, const std::string& id) const;

    // The Laplacian variance of the picture's grey rendition scaled to 256
    // pixels wide and H x 256 / W high (at least 3).
    static double sharpness(const cv::Mat& image);

    // 768 values: the picture squeezed to 16 x 16, then its red, green and
    // blue samples in that order, each channel centred on its mean. Not
    // normalised. Empty when the picture cannot be drawn.
    static std::vector<float> tinyPrint(const cv::Mat& image);

    // A feature print's raw data as floats: float elements 4 bytes at a time,
    // double elements 8 bytes at a time narrowed; other types give nothing.
    static std::vector<float> floats(const platform::FeaturePrintObservation& observation);

private:
    const platform::ImageRequests* requests_;
};

}  // namespace kelvo::kit
