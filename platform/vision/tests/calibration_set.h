#pragma once
// Generated pictures for checking where the feature print puts its
// distances: procedural scenes, and for each one its copies (the same file,
// a JPEG re-encode, a resize of a few percent) and the frames of a series (a
// shift of 1-3 %, another exposure, slight blur). Every picture is reduced
// to the 384 x 384 aspect-fit rendition the analysis sees before its print
// is taken. Shared by the calibration test and the distance benchmark.

#include <cstdint>
#include <vector>

#include <opencv2/core/mat.hpp>

#include "platform/vision/image_requests.h"

namespace kelvo::platform::calibration {

struct Distances {
    // Copies, which should fall under the duplicate threshold: the same
    // picture, a JPEG re-encode at quality 70 and a 97 % resize.
    std::vector<float> same;
    std::vector<float> reencoded;
    std::vector<float> resized;
    std::vector<float> copies() const;  // the three together
    std::vector<float> series;     // should fall under the similar threshold
    std::vector<float> unrelated;  // should stay above it
};

cv::Mat scene(std::uint64_t seed, std::uint64_t index, int width, int height);
cv::Mat rendition(const cv::Mat& image);

// `scenes` scenes of `width` x `height`; unrelated pairs are neighbours in
// index order.
Distances measure(const ImageRequests& requests, std::uint64_t seed, int scenes, int width, int height);

}  // namespace kelvo::platform::calibration
