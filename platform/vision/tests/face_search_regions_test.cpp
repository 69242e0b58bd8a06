// Where faces are looked for: nowhere without skin, around a skin-toned
// patch with room for a whole face, around solid mid-tones in a near-grey
// picture, and never for small spots, strokes or paper.

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "platform/vision/face_search_regions.h"

namespace kelvo::platform {
namespace {

constexpr int kSmallestFace = 24;
const cv::Scalar kSkin(120, 150, 210);  // BGR of a light skin tone
const cv::Scalar kSky(230, 160, 60);

// The one region searched around a skin-toned `patch` on sky.
cv::Rect region_around(const cv::Rect& patch) {
    // Rows come first in this constructor: the picture is 384 wide and 288 high.
    cv::Mat picture(288, 384, CV_8UC3, kSky);
    picture(patch).setTo(kSkin);
    const auto regions = face_search_regions(picture, kSmallestFace);
    EXPECT_EQ(regions.size(), 1u);
    // The expectation above records a failure but doesn't stop the helper, so this return keeps
    // regions[0] from being read out of an empty list.
    if (regions.empty()) return {};
    // The intersection equals the patch only when the whole patch lies within the region.
    EXPECT_EQ(regions[0] & patch, patch) << "the patch lies inside";
    return regions[0];
}

TEST(FaceSearchRegions, NothingToSearchWithoutSkinTones) {
    const cv::Mat sky(288, 384, CV_8UC3, kSky);
    EXPECT_TRUE(face_search_regions(sky, kSmallestFace).empty());
}

TEST(FaceSearchRegions, AMidGreyPhotoIsSearchedWhole) {
    // Equal channels carry no colour, so there is no skin tone here to narrow the search.
    cv::Mat grey(288, 384, CV_8UC3, cv::Scalar(90, 90, 90));
    cv::circle(grey, {200, 140}, 40, cv::Scalar(200, 200, 200), cv::FILLED);
    const auto regions = face_search_regions(grey, kSmallestFace);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0], cv::Rect(0, 0, 384, 288));
}

TEST(FaceSearchRegions, AGreyPageIsSearchedOnlyAroundItsPhoto) {
    cv::Mat page(288, 384, CV_8UC3, cv::Scalar(245, 245, 245));
    // The strokes have the mid-grey of a photo but are one pixel thick, so tone alone must not be
    // enough to start a search.
    for (int y = 10; y < 280; y += 14) cv::putText(page, "Total Receipt Seat", {4, y}, cv::FONT_HERSHEY_SIMPLEX, 0.4,
                                                   cv::Scalar(150, 150, 150), 1, cv::LINE_AA);
    EXPECT_TRUE(face_search_regions(page, kSmallestFace).empty()) << "text strokes on paper";

    const cv::Rect photo(240, 100, 48, 56);
    // Painted over the text, so this solid block is the one thing that differs from the page just
    // found empty.
    page(photo).setTo(cv::Scalar(120, 120, 120));
    const auto regions = face_search_regions(page, kSmallestFace);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0] & photo, photo);
    EXPECT_LT(regions[0].area(), page.total() / 2);
}

TEST(FaceSearchRegions, SmallSpotsOfSkinToneAreNotSearched) {
    cv::Mat picture(288, 384, CV_8UC3, kSky);
    // Each stroke spans about 5 x 3 pixels and they repeat every 24, so they stay apart and far
    // below the smallest face.
    for (int y = 8; y < 280; y += 24)
        for (int x = 8; x < 376; x += 24) cv::line(picture, {x, y}, {x + 5, y + 3}, kSkin, 2);
    EXPECT_TRUE(face_search_regions(picture, kSmallestFace).empty());
}

TEST(FaceSearchRegions, ABandOfSkinToneWidensByItsThickness) {
    const cv::Rect band(0, 120, 384, 40);
    // The limit is 3 * 40 = 120 rows. Half the length on each side would ask for 40 + 384 rows and
    // fill the picture's height.
    EXPECT_LE(region_around(band).height, 3 * band.height) << "not by half its length on each side";
}

TEST(FaceSearchRegions, ASkinPatchIsSearchedWithAMargin) {
    const cv::Rect patch(64, 64, 40, 48);
    const cv::Rect region = region_around(patch);
    // At least 40 + 2 * 24 = 88 columns. The patch starts 64 pixels from the left and top edges,
    // so a margin of 24 isn't cut off there.
    EXPECT_GE(region.width, patch.width + 2 * kSmallestFace);
    EXPECT_LT(region.area(), 384 * 288 / 2) << "not the whole picture";
}

TEST(FaceSearchRegions, AMostlySkinTonedPictureIsSearchedWhole) {
    cv::Mat picture(288, 384, CV_8UC3, kSkin);
    // Sky covers 60 of 288 rows, which leaves about 79 % of the picture in skin tone.
    picture(cv::Rect(0, 0, 384, 60)).setTo(kSky);
    const auto regions = face_search_regions(picture, kSmallestFace);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0], cv::Rect(0, 0, 384, 288));
}

}  // namespace
}  // namespace kelvo::platform
