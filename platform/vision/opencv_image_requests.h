#pragma once
// The image requests on Linux, written on OpenCV without any learned model,
// so their answers are the same on every machine:
// - feature print: 299 float elements in four weighted blocks, each of unit
//   length before its weight (the weights' squares add up to 1): the low DCT
//   frequencies of a 32 x 32 grey (shape), a 6 x 6 Lab colour layout (where
//   the colours sit), a hue and saturation histogram (which colours) and a
//   4 x 4 layout of edge orientations (structure). Fails for an empty image
//   or one under 8 x 8.
// - aesthetics: a score in [-1, 1] from exposure, contrast, colourfulness and
//   sharpness; utility for document-like pictures (a large flat light
//   background with little colour, or dense text strokes).
// - face qualities: Debian's Haar frontal-face cascade, found at run time
//   (missing: the request fails), run around the regions that could be a
//   face's skin (skin tones, or solid mid-tones in a near-grey picture); per
//   face a quality in [0, 1] from the crop's sharpness, size, exposure and the eyes
//   found inside it.
// Thread-safe: a face search borrows a set of cascades for itself (see
// cascade_shelf.h) from the face quality module's one shelf per folder, so
// copies, and every requests object on the same folder, share the sets.

#include <memory>
#include <string>

#include "platform/vision/image_requests.h"

namespace kelvo::platform {

class OpenCvImageRequests final : public ImageRequests {
public:
    // The folder holding haarcascade_frontalface_default.xml and
    // haarcascade_eye.xml; the Debian one by default.
    explicit OpenCvImageRequests(std::string cascade_folder = kDebianCascades);

    static constexpr const char* kDebianCascades = "/usr/share/opencv4/haarcascades";
    static constexpr int kPrintLength = 299;

    std::expected<FeaturePrintObservation, ImageRequestError> feature_print(const cv::Mat& image) const override;
    std::expected<AestheticsObservation, ImageRequestError> aesthetics(const cv::Mat& image) const override;
    std::expected<FaceQualities, ImageRequestError> face_qualities(const cv::Mat& image) const override;

private:
    std::string cascade_folder_;
};

}  // namespace kelvo::platform
