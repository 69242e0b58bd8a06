// Where faces are looked for: nowhere without skin tones, the whole of a
// near-grey picture, around a skin-toned patch with room for a whole face.

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "platform/vision/face_search_regions.h"

namespace kelvo::platform {
namespace {

constexpr int kSmallestFace = 24;
const cv::Scalar kSkin(120, 150, 210);  // BGR of a light skin tone
const cv::Scalar kSky(230, 160, 60);

TEST(FaceSearchRegions, NothingToSearchWithoutSkinTones) {
    const cv::Mat sky(288, 384, CV_8UC3, kSky);
    EXPECT_TRUE(face_search_regions(sky, kSmallestFace).empty());
}

TEST(FaceSearchRegions, ANearGreyPictureIsSearchedWhole) {
    cv::Mat grey(288, 384, CV_8UC3, cv::Scalar(90, 90, 90));
    cv::circle(grey, {200, 140}, 40, cv::Scalar(200, 200, 200), cv::FILLED);
    const auto regions = face_search_regions(grey, kSmallestFace);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0], cv::Rect(0, 0, 384, 288));
}

TEST(FaceSearchRegions, ASkinPatchIsSearchedWithAMargin) {
    cv::Mat picture(288, 384, CV_8UC3, kSky);
    const cv::Rect patch(64, 64, 40, 48);
    picture(patch).setTo(kSkin);
    const auto regions = face_search_regions(picture, kSmallestFace);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0] & patch, patch) << "the patch lies inside";
    EXPECT_GE(regions[0].width, patch.width + 2 * kSmallestFace);
    EXPECT_LT(regions[0].area(), picture.total() / 2) << "not the whole picture";
}

TEST(FaceSearchRegions, AMostlySkinTonedPictureIsSearchedWhole) {
    cv::Mat picture(288, 384, CV_8UC3, kSkin);
    picture(cv::Rect(0, 0, 384, 60)).setTo(kSky);
    const auto regions = face_search_regions(picture, kSmallestFace);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0], cv::Rect(0, 0, 384, 288));
}

}  // namespace
}  // namespace kelvo::platform
