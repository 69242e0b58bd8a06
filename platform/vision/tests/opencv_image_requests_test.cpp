// The OpenCV image requests: print shape and failures, aesthetics and the
// utility flag, and faces on a real photo installed by Debian's opencv-doc.

#include <cmath>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/vision/opencv_image_requests.h"
#include "platform/vision/tests/calibration_set.h"

namespace kelvo::platform {
namespace {

constexpr const char* kFacePhoto = "/usr/share/doc/opencv-doc/examples/data/messi5.jpg";

cv::Mat landscape() { return calibration::rendition(calibration::scene(3, 1, 800, 600)); }

cv::Mat document() {
    cv::Mat page(384, 288, CV_8UC3, cv::Scalar(246, 246, 246));
    for (int y = 24; y < 370; y += 18)
        cv::putText(page, "Total 12.50 Order 4471 Seat 21C", cv::Point(10, y), cv::FONT_HERSHEY_SIMPLEX, 0.35,
                    cv::Scalar(40, 40, 40), 1, cv::LINE_AA);
    return page;
}

TEST(OpenCvImageRequests, FeaturePrintIsAUnitFloatVector) {
    const OpenCvImageRequests requests;
    const auto print = requests.feature_print(landscape());
    ASSERT_TRUE(print);
    EXPECT_EQ(print->element_type, PrintElementType::float32);
    // Checked with ASSERT because the memcpy below copies print->data.size() bytes into a buffer
    // of exactly kPrintLength floats; a longer print would overrun it.
    ASSERT_EQ(print->data.size(), OpenCvImageRequests::kPrintLength * sizeof(float));
    std::vector<float> values(OpenCvImageRequests::kPrintLength);
    std::memcpy(values.data(), print->data.data(), print->data.size());
    double sum = 0;
    // Unit length keeps two prints at most 2 apart whatever the picture, so fixed distance
    // thresholds keep their meaning.
    for (float v : values) sum += v * v;
    EXPECT_NEAR(std::sqrt(sum), 1.0, 1e-4);

    cv::Mat transparent(40, 40, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    EXPECT_TRUE(requests.feature_print(transparent)) << "alpha drawn over black";
    // Three refusals, each for its own reason: no pixels, a side of only 7 rows, and 16-bit
    // channels.
    EXPECT_FALSE(requests.feature_print(cv::Mat()));
    EXPECT_FALSE(requests.feature_print(cv::Mat(7, 100, CV_8UC3)));
    EXPECT_FALSE(requests.feature_print(cv::Mat(100, 100, CV_16UC3)));
}

TEST(OpenCvImageRequests, AestheticsScoresAndUtility) {
    const OpenCvImageRequests requests;
    const auto photo = requests.aesthetics(landscape());
    const auto page = requests.aesthetics(document());
    ASSERT_TRUE(photo && page);
    EXPECT_FALSE(photo->is_utility);
    EXPECT_TRUE(page->is_utility);
    for (float score : {photo->overall_score, page->overall_score}) {
        EXPECT_GE(score, -1.0f);
        EXPECT_LE(score, 1.0f);
    }
    cv::Mat sharp = landscape(), soft;
    // The zero size lets OpenCV derive the kernel from sigma. A blur this strong removes fine
    // detail but leaves the overall colours much as they were.
    cv::GaussianBlur(sharp, soft, cv::Size(0, 0), 4);
    EXPECT_GT(photo->overall_score, requests.aesthetics(soft)->overall_score) << "blur costs points";
    EXPECT_FALSE(requests.aesthetics(cv::Mat()));
}

TEST(OpenCvImageRequests, FacesOnARealPhotoAndNoneInALandscape) {
    // The photo comes from an optional package, so its absence skips the test and doesn't fail it.
    if (!std::filesystem::exists(kFacePhoto)) GTEST_SKIP() << kFacePhoto << " (opencv-doc) is not installed";
    const OpenCvImageRequests requests;
    const auto faces = requests.face_qualities(calibration::rendition(cv::imread(kFacePhoto)));
    ASSERT_TRUE(faces) << faces.error().message;
    ASSERT_FALSE(faces->empty());
    for (const auto& quality : *faces) {
        // Each face carries its own result, which has to hold a value before it can be
        // dereferenced.
        ASSERT_TRUE(quality);
        EXPECT_GT(*quality, 0.0f);
        EXPECT_LE(*quality, 1.0f);
    }
    const auto none = requests.face_qualities(landscape());
    // Finding no face is a success with an empty list, distinct from a request that failed.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(OpenCvImageRequests, MissingCascadeFailsTheFaceRequestOnly) {
    // Construction succeeds even with a missing folder; the failure surfaces when faces are
    // requested.
    const OpenCvImageRequests requests(std::filesystem::temp_directory_path() / "no-cascades-here");
    const auto faces = requests.face_qualities(landscape());
    ASSERT_FALSE(faces);
    EXPECT_NE(faces.error().message.find("haarcascade_frontalface_default.xml"), std::string::npos);
    // The same object still takes prints, so this request must not come to depend on the cascades.
    EXPECT_TRUE(requests.feature_print(landscape()));
}

}  // namespace
}  // namespace kelvo::platform
