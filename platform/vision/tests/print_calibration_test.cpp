// Where the feature print puts copies, series frames and unrelated scenes,
// against the report's thresholds (0.08 for duplicates, 0.45 for similar).

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/vision/opencv_image_requests.h"
#include "platform/vision/tests/calibration_set.h"

namespace kelvo::platform {
namespace {

float largest(const std::vector<float>& values) { return *std::max_element(values.begin(), values.end()); }
float smallest(const std::vector<float>& values) { return *std::min_element(values.begin(), values.end()); }

struct SceneSet {
    std::uint64_t seed;
    int scenes, width, height;
};

class PrintCalibration : public testing::TestWithParam<SceneSet> {};

TEST_P(PrintCalibration, CopiesSeriesAndUnrelatedScenesFallInTheirRanges) {
    const OpenCvImageRequests requests;
    const auto [seed, scenes, width, height] = GetParam();
    const auto d = calibration::measure(requests, seed, scenes, width, height);
    ASSERT_FALSE(d.same.empty() || d.series.empty() || d.unrelated.empty());
    EXPECT_EQ(largest(d.same), 0.0f) << "the same picture";
    EXPECT_LT(largest(d.reencoded), 0.08f) << "a JPEG re-encode at quality 70";
    EXPECT_LT(largest(d.resized), 0.08f) << "a 97 % resize";
    EXPECT_LT(largest(d.series), 0.45f) << "frames of one series";
    EXPECT_GT(smallest(d.series), 0.0f);
    EXPECT_GT(smallest(d.unrelated), 0.45f) << "unrelated scenes";
}

// The second set is the benchmark's own scenes at its size; one of its
// re-encodes once reached 0.095.
INSTANTIATE_TEST_SUITE_P(SceneSets, PrintCalibration,
                         testing::Values(SceneSet{7, 16, 1024, 768}, SceneSet{2024, 20, 1600, 1200}));

}  // namespace
}  // namespace kelvo::platform
