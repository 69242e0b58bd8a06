// Faces with the Haar cascades Debian ships in opencv-data. Faces cost most
// of an analysis, so the search steps coarsely, looks only around skin-toned
// regions (face_search_regions.h) and for eyes only inside each face found.

#include "platform/vision/haar_face_qualities.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include <opencv2/imgproc.hpp>

#include "platform/vision/bgr_over_black.h"
#include "platform/vision/cascade_shelf.h"
#include "platform/vision/face_search_regions.h"
#include "platform/vision/picture_measures.h"

namespace kelvo::platform {

namespace {

// One shelf per cascade folder for the process: every set of requests on
// that folder borrows from it, so the sets follow the searches run at once.
CascadeShelf& shelf_for(const std::string& folder) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<CascadeShelf>, std::less<>> shelves;
    std::lock_guard lock(mutex);
    auto& shelf = shelves[folder];
    if (!shelf) shelf = std::make_unique<CascadeShelf>(folder);
    return *shelf;
}

double face_quality(const cv::Mat& grey, const cv::Rect& face, cv::CascadeClassifier& eyes) {
    const cv::Mat crop = grey(face);
    cv::Mat sample;
    cv::resize(crop, sample, cv::Size(96, 96), 0, 0, cv::INTER_AREA);
    std::vector<cv::Rect> found;
    const cv::Mat upper = sample(cv::Rect(0, 0, 96, 56));
    eyes.detectMultiScale(upper, found, 1.15, 3, 0, cv::Size(12, 12));
    const double eyesFound = std::min<double>(2, static_cast<double>(found.size())) / 2;
    const double size = std::min(1.0, face.width / (0.25 * std::min(grey.cols, grey.rows)));
    const double quality = 0.35 * sharpness_measure(sample, 1500) + 0.2 * size + 0.2 * exposure_measure(sample) +
                           0.25 * eyesFound;
    return std::clamp(quality, 0.0, 1.0);
}

}  // namespace

std::expected<FaceQualities, ImageRequestError> haar_face_qualities(const cv::Mat& image, const std::string& cascade_folder) {
    auto cascades = shelf_for(cascade_folder).borrow();
    if (!cascades) return std::unexpected(cascades.error());
    auto bgr = bgr_over_black(image);
    if (!bgr || bgr->empty()) return std::unexpected(ImageRequestError{"face quality", "no 8-bit picture to search"});
    cv::Mat grey, equalised;
    cv::cvtColor(*bgr, grey, cv::COLOR_BGR2GRAY);
    cv::equalizeHist(grey, equalised);
    const int smallest = std::max(24, std::min(grey.cols, grey.rows) / 12);
    FaceQualities qualities;
    for (const cv::Rect& region : face_search_regions(*bgr, smallest)) {
        std::vector<cv::Rect> faces;
        (*cascades)->faces.detectMultiScale(equalised(region), faces, 1.2, 5, 0, cv::Size(smallest, smallest));
        for (const cv::Rect& face : faces)
            qualities.push_back(static_cast<float>(face_quality(grey, face + region.tl(), (*cascades)->eyes)));
    }
    return qualities;
}

}  // namespace kelvo::platform
