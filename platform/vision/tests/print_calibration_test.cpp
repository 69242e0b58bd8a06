// Where the feature print puts copies, series frames and unrelated scenes,
// against the report's thresholds (0.08 for duplicates, 0.45 for similar).

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/vision/opencv_image_requests.h"
#include "platform/vision/tests/calibration_set.h"

namespace kelvo::platform {
namespace {

TEST(PrintCalibration, CopiesSeriesAndUnrelatedScenesFallInTheirRanges) {
    const OpenCvImageRequests requests;
    const auto d = calibration::measure(requests, 7, 16, 1024, 768);
    ASSERT_FALSE(d.copies.empty() || d.series.empty() || d.unrelated.empty());
    EXPECT_LT(*std::max_element(d.copies.begin(), d.copies.end()), 0.08f) << "copies and re-encodes";
    EXPECT_LT(*std::max_element(d.series.begin(), d.series.end()), 0.45f) << "frames of one series";
    EXPECT_GT(*std::min_element(d.series.begin(), d.series.end()), 0.0f);
    EXPECT_GT(*std::min_element(d.unrelated.begin(), d.unrelated.end()), 0.45f) << "unrelated scenes";
}

}  // namespace
}  // namespace kelvo::platform
