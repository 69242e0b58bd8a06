// The analyzer over scripted image requests: every fallback, and what it
// keeps of each answer.

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include "KelvoKit/KelvoAnalysis/image_analyzer.h"
#include "KelvoKit/KelvoAnalysis/vector_math.h"
#include "platform/vision/tests/fake_image_requests.h"

namespace kelvo::kit {
namespace {

using platform::FakeImageRequests;
using platform::ImageRequestError;
using platform::PrintElementType;

// A 64 x 48 picture in OpenCV's blue-first order, with the top 20 rows in another colour. The two
// bands matter: the tiny print is centred on its channel means, so a uniform picture would give
// zeros only.
cv::Mat scene() {
    cv::Mat image(48, 64, CV_8UC3, cv::Scalar(20, 140, 60));
    image.rowRange(0, 20).setTo(cv::Scalar(230, 180, 90));
    return image;
}

TEST(ImageAnalyzer, FeaturePrintOrItsFallback) {
    // Worked out with the same functions the analyzer is expected to use, so the fallback cases
    // check that the tiny print is chosen and normalised. Its values are tested on their own in
    // the TinyPrint tests.
    const auto tiny = VectorMath::normalized(ImageAnalyzer::tinyPrint(scene()));
    // Stops here if the tiny print is empty, because the fallback cases would then compare against
    // an empty vector.
    ASSERT_EQ(tiny.size(), 768u);
    // One byte short of a single 32-bit float, so no whole element can be read.
    const std::vector<std::uint8_t> threeBytes = {1, 2, 3};
    struct Case {
        const char* name;
        std::expected<platform::FeaturePrintObservation, ImageRequestError> answer;
        std::vector<float> expected;
    } cases[] = {
        {"float elements, normalised", FakeImageRequests::floats({3, 4}), {0.6f, 0.8f}},
        {"double elements narrowed", FakeImageRequests::doubles({0, 3, 4}), {0, 0.6f, 0.8f}},
        {"float data cut to whole values", [] {
             // Two floats take 8 bytes and this adds a ninth. The odd byte is dropped, and {3, 4}
             // is divided by its length 5 as before.
             auto o = FakeImageRequests::floats({3, 4});
             o.data.push_back(7);
             return o;
         }(), {0.6f, 0.8f}},
        {"under 4 bytes: empty, so the tiny print", platform::FeaturePrintObservation{PrintElementType::float32, threeBytes}, tiny},
        {"another element type: the tiny print", platform::FeaturePrintObservation{PrintElementType::other, {0, 0, 128, 63}}, tiny},
        {"a failed request: the tiny print", std::unexpected(ImageRequestError{"feature print", "no"}), tiny},
    };
    for (auto& c : cases) {
        FakeImageRequests requests;
        requests.print_answer = c.answer;
        const auto signals = ImageAnalyzer(requests).analyze(scene(), "A/L0/001");
        // Exact comparison works because the length is exactly 5, so 3 / 5 and 4 / 5 round to the
        // same floats as the literals.
        EXPECT_EQ(signals.featurePrint, c.expected) << c.name;
        EXPECT_EQ(signals.assetID, "A/L0/001");
        EXPECT_EQ(signals.version, 2);
        // Holds for the failed print too: one failed request does not keep the other two from
        // being made.
        EXPECT_EQ(requests.calls, 3) << "three requests per analysis";
    }
}

// The tiny print is all zeros here, and normalising leaves a zero sum alone instead of dividing by
// it, so the result is 768 zeros and not NaN.
TEST(ImageAnalyzer, TransparentPictureWithoutPrintKeeps768Zeros) {
    FakeImageRequests requests;
    const auto signals = ImageAnalyzer(requests).analyze(cv::Mat(30, 30, CV_8UC4, cv::Scalar(9, 9, 9, 0)), "x");
    EXPECT_EQ(signals.featurePrint, std::vector<float>(768, 0.0f));
    EXPECT_EQ(signals.sharpness, 0);
}

// With 64-bit float samples even the fallback yields nothing. The analysis still returns signals,
// with an empty print and a sharpness of 0.
TEST(ImageAnalyzer, UndrawablePictureGivesAnEmptyPrintAndNoSharpness) {
    FakeImageRequests requests;
    const auto signals = ImageAnalyzer(requests).analyze(cv::Mat(30, 30, CV_64FC1, cv::Scalar(1)), "x");
    EXPECT_TRUE(signals.featurePrint.empty());
    EXPECT_EQ(signals.sharpness, 0);
}

TEST(ImageAnalyzer, AestheticsAndFaces) {
    using Faces = std::expected<platform::FaceQualities, ImageRequestError>;
    struct Case {
        const char* name;
        std::expected<platform::AestheticsObservation, ImageRequestError> aesthetics;
        // Faces{} holds a value, an empty list: the request succeeded and found nobody. A failed
        // request is the unexpected branch, yet both end as no face quality.
        Faces faces;
        std::optional<float> score;
        bool utility;
        std::optional<float> face;
    } cases[] = {
        {"both failed", std::unexpected(ImageRequestError{}), std::unexpected(ImageRequestError{}), std::nullopt, false, std::nullopt},
        {"a document, no faces", platform::AestheticsObservation{-0.25f, true}, Faces{}, -0.25f, true, std::nullopt},
        {"faces without quality", platform::AestheticsObservation{0.5f, false}, Faces{{std::nullopt, std::nullopt}}, 0.5f, false, std::nullopt},
        {"two faces: the better one", platform::AestheticsObservation{0.5f, false}, Faces{{0.3f, 0.7f}}, 0.5f, false, 0.7f},
        {"unrated faces skipped", platform::AestheticsObservation{0.5f, false}, Faces{{std::nullopt, 0.3f}}, 0.5f, false, 0.3f},
    };
    for (auto& c : cases) {
        FakeImageRequests requests;
        // A usable print in each case, so that only the aesthetics and face answers vary.
        requests.print_answer = FakeImageRequests::floats({1});
        requests.aesthetics_answer = c.aesthetics;
        requests.faces_answer = c.faces;
        const auto signals = ImageAnalyzer(requests).analyze(scene(), "x");
        EXPECT_EQ(signals.aesthetics, c.score) << c.name;
        EXPECT_EQ(signals.isUtility, c.utility) << c.name;
        EXPECT_EQ(signals.faceQuality, c.face) << c.name;
        // Sharpness is measured from the picture itself, so it must be the same whether the
        // requests succeed or fail.
        EXPECT_EQ(signals.sharpness, ImageAnalyzer::sharpness(scene())) << c.name;
    }
}

}  // namespace
}  // namespace kelvo::kit
