// Sharpness, the grey and tiny renditions, and the vector arithmetic of prints.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "KelvoKit/KelvoAnalysis/image_analyzer.h"
#include "KelvoKit/KelvoAnalysis/sharpness.h"
#include "KelvoKit/KelvoAnalysis/vector_math.h"

namespace kelvo::kit {
namespace {

// The distance of prints that cannot be compared. It is above every finite threshold, so such
// prints never count as alike.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(Sharpness, LaplacianVarianceCases) {
    // The 4 x 4 picture has four interior centres. Each differs from its four neighbours by 255,
    // giving 4 x 255 = 1020 in size, two positive and two negative. The mean is 0, so the variance
    // is 1020 squared, 1,040,400.
    const std::vector<std::uint8_t> checkerboard = {0,   255, 0,   255, 255, 0,   255, 0,
                                                    0,   255, 0,   255, 255, 0,   255, 0};
    // Uneven samples on purpose: the single centre has a non-zero Laplacian, yet one value does
    // not vary, so the result is 0.
    const std::vector<std::uint8_t> threeByThree = {10, 200, 30, 40, 250, 60, 70, 80, 90};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> gray;
        std::int64_t width, height;
        double expected;
    } cases[] = {
        {"4 x 4 checkerboard: +-1020 twice each", checkerboard, 4, 4, 1'040'400},
        {"uniform grey", std::vector<std::uint8_t>(64, 128), 8, 8, 0},
        {"3 x 3: one centre has no variance", threeByThree, 3, 3, 0},
        {"width 2, samples never read", {}, 2, 100, 0},
        {"height 2", std::vector<std::uint8_t>(20, 9), 10, 2, 0},
        {"fewer samples than width x height", std::vector<std::uint8_t>(15, 0), 4, 4, 0},
    };
    // The last four cases check that pictures too small, or with too few samples for their stated
    // size, give 0 and no out-of-range read.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Sharpness::laplacianVariance(c.gray, c.width, c.height), c.expected) << c.name;
    EXPECT_EQ(Sharpness::blurryThreshold, 75.0);
}

TEST(Sharpness, OfAPictureUsesAGreyRendition256Wide) {
    EXPECT_EQ(ImageAnalyzer::sharpness(cv::Mat(300, 400, CV_8UC3, cv::Scalar(90, 120, 200))), 0) << "uniform";

    // 4000 x 10 truncates to a height of 0, raised to 3: one interior row of
    // 254 centres. Black left half, white right half: at the border one
    // centre measures +255 and its neighbour -255, all others 0.
    cv::Mat wide(10, 4000, CV_8UC1, cv::Scalar(0));
    // Scaling 4000 columns to 256 makes each new column 15.625 old ones, so the edge at 2000 falls
    // exactly between columns 127 and 128 and no mixed grey appears. The mean is 0, which leaves 2
    // x 255 squared over 254 centres.
    wide.colRange(2000, 4000).setTo(255);
    EXPECT_DOUBLE_EQ(ImageAnalyzer::sharpness(wide), 2.0 * 255 * 255 / 254);

    // A sharp checker pattern stays sharp, its blur does not.
    cv::Mat checker(384, 384, CV_8UC3);
    // Squares of 12 pixels become 8 pixels wide when 384 columns shrink to 256, so the edges
    // survive the scaling.
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 384; ++x) checker.at<cv::Vec3b>(y, x) = ((x / 12 + y / 12) % 2) ? cv::Vec3b(255, 255, 255) : cv::Vec3b(0, 0, 0);
    cv::Mat blurred;
    // A 25-pixel box spans about two 12-pixel squares each way, so it averages black and white
    // into nearly even grey.
    cv::blur(checker, blurred, cv::Size(25, 25));
    EXPECT_GT(ImageAnalyzer::sharpness(checker), 1000);
    EXPECT_LT(ImageAnalyzer::sharpness(blurred), Sharpness::blurryThreshold);

    EXPECT_EQ(ImageAnalyzer::sharpness(cv::Mat(20, 20, CV_16UC3, cv::Scalar::all(9000))), 0) << "no 8-bit bitmap";
}

TEST(TinyPrint, RedGreenBlueBlocksCentredOnTheirMeans) {
    cv::Mat image(64, 64, CV_8UC3, cv::Scalar(0, 0, 0));
    image.colRange(0, 32).setTo(cv::Scalar(0, 0, 255));  // red in OpenCV's blue-first order
    const auto print = ImageAnalyzer::tinyPrint(image);
    ASSERT_EQ(print.size(), 768u);
    EXPECT_FLOAT_EQ(print[0], 127.5f) << "first block is red, left column";
    EXPECT_FLOAT_EQ(print[15], -127.5f) << "red, right column";
    // Green and blue are the same everywhere, so taking off the mean leaves exactly 0.
    for (int i = 256; i < 768; ++i) ASSERT_EQ(print[i], 0.0f) << i;
}

TEST(TinyPrint, TransparentAndUndrawablePictures) {
    // The colour channels are far from 0 but alpha is 0, so the test shows that hidden colour does
    // not reach the print or the sharpness.
    const cv::Mat transparent(40, 30, CV_8UC4, cv::Scalar(255, 200, 100, 0));
    EXPECT_EQ(ImageAnalyzer::tinyPrint(transparent), std::vector<float>(768, 0.0f));
    EXPECT_EQ(ImageAnalyzer::sharpness(transparent), 0);
    EXPECT_TRUE(ImageAnalyzer::tinyPrint(cv::Mat(8, 8, CV_32FC3, cv::Scalar::all(1))).empty());
}

TEST(VectorMath, Normalized) {
    EXPECT_EQ(VectorMath::normalized({3, 4}), (std::vector<float>{0.6f, 0.8f}));
    EXPECT_EQ(VectorMath::normalized({0, 0}), (std::vector<float>{0, 0}));
    EXPECT_EQ(VectorMath::normalized({}), std::vector<float>{});
    // The NaN makes the sum of squares NaN, which fails the test for being above 0, so nothing is
    // divided and the 1 stays 1.
    const auto withNan = VectorMath::normalized({std::nanf(""), 1});
    EXPECT_TRUE(std::isnan(withNan[0]));
    EXPECT_EQ(withNan[1], 1.0f) << "a sum that is not a number leaves the vector unchanged";
}

// The finite cases are chosen to come out exact: equal prints differ by 0, {3, 4} gives 5, and
// opposite unit vectors give 2, the largest distance between unit-length prints.
TEST(VectorMath, Distance) {
    const std::vector<float> unit = VectorMath::normalized({1, 2, 3});
    struct Case {
        std::vector<float> a, b;
        float expected;
    } cases[] = {
        {{}, {}, kInfinity},
        {{1, 2, 3}, {1, 2, 3, 4}, kInfinity},
        {{}, {1}, kInfinity},
        {unit, unit, 0},
        {{0, 0}, {3, 4}, 5},
        {{1, 0}, {-1, 0}, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(VectorMath::distance(c.a, c.b), c.expected);
}

}  // namespace
}  // namespace kelvo::kit
