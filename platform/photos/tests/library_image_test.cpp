/*
 * Checks how a picture is reduced while decoding and which size and colours come back, first with
 * reduction_for alone and then through a library filled with files that OpenCV writes. SetUp makes
 * a 400x300 JPEG and a 320x240 video of three frames; spec() describes one of them as an asset,
 * and image() imports it and requests its picture. An empty result stands for no image, whether
 * the file is absent, undecodable or only in the cloud.
 */
#include "platform/photos/library_image.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include "platform/photos/folder_photo_platform.h"
#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

namespace fs = std::filesystem;
namespace pv = photo_values;

TEST(LibraryImage, ReductionIsTheLargestTheTargetAllows) {
    struct Case {
        int tw, th;
        PhotoContentMode mode;
        int reduction;
    };
    // The source is 4000x3000, and the reduced picture must not be smaller than the size wanted.
    // Fitting 500x500 wants 500x375, which is exactly an eighth. 600x600 needs 600x450, so an
    // eighth is too small and a quarter, 1000x750, is used. Filling 500x500 wants 667x500, and an
    // eighth is only 375 high, so 4 again. A target of 0x0 means no reduction.
    for (const auto& c : {Case{100, 100, PhotoContentMode::aspectFit, 8}, Case{500, 500, PhotoContentMode::aspectFit, 8},
                          Case{600, 600, PhotoContentMode::aspectFit, 4}, Case{2000, 1000, PhotoContentMode::aspectFit, 2},
                          Case{4000, 3000, PhotoContentMode::aspectFit, 1}, Case{500, 500, PhotoContentMode::aspectFill, 4},
                          Case{0, 0, PhotoContentMode::aspectFit, 1}})
        EXPECT_EQ(reduction_for(4000, 3000, PhotoImageRequest{c.tw, c.th, c.mode, false}), c.reduction)
            << c.tw << "x" << c.th;
}

class LibraryImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // cv::Mat takes rows before columns, so this is 400 wide and 300 high. The colour is in
        // the order blue, green, red.
        cv::Mat picture(300, 400, CV_8UC3, cv::Scalar(10, 200, 30));
        ASSERT_TRUE(cv::imwrite((dir / "photo.jpg").string(), picture));
        cv::VideoWriter writer((dir / "clip.avi").string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10,
                               cv::Size(320, 240));
        ASSERT_TRUE(writer.isOpened());
        for (int f = 0; f < 3; ++f) writer.write(cv::Mat(240, 320, CV_8UC3, cv::Scalar(200, 20, 20)));
        writer.release();
        // No question callback is needed, as these tests delete nothing.
        auto opened = FolderPhotoPlatform::open((dir / "L.photoslibrary").string(), nullptr);
        ASSERT_TRUE(opened.has_value());
        library = std::move(*opened);
    }

    // Imports a new asset at each call, so an earlier request for the same spec cannot affect this
    // one. The result is a local captured by reference, so the callback has to run before
    // requestImage returns.
    std::optional<PhotoImage> image(const FolderAssetSpec& spec, PhotoImageRequest request) {
        auto ids = library->addAssets({spec});
        EXPECT_TRUE(ids.has_value());
        std::optional<PhotoImage> result;
        library->requestImage(library->fetchAssetsWithLocalIdentifiers(*ids, std::nullopt).at(0), request,
                              [&](std::optional<PhotoImage> r) { result = std::move(r); });
        return result;
    }

    FolderAssetSpec spec(const std::string& file, int mediaType, int resourceType) {
        FolderAssetSpec s;
        s.mediaType = mediaType;
        s.resources.push_back(FolderResourceSpec{resourceType, file, (dir / file).string(), false, 0});
        return s;
    }

    kelvo::testing::ScratchDir dir;
    std::unique_ptr<FolderPhotoPlatform> library;
};

TEST_F(LibraryImageTest, PhotosFitOrFillTheTargetAndAreNeverScaledUp) {
    const auto photo = spec("photo.jpg", pv::kMediaTypeImage, pv::kResourcePhoto);
    auto fit = image(photo, {100, 100, PhotoContentMode::aspectFit, false});
    ASSERT_TRUE(fit.has_value());
    // Fitting takes the smaller of 100/400 and 100/300, which gives 100x75.
    EXPECT_EQ(std::make_pair(fit->width, fit->height), std::make_pair(100, 75));
    EXPECT_EQ(fit->bgr.size(), 100u * 75u * 3u);
    // Byte 1 is the green of the first pixel, 200 in the source; the margin allows for JPEG loss.
    EXPECT_NEAR(fit->bgr[1], 200, 8);
    auto fill = image(photo, {100, 100, PhotoContentMode::aspectFill, false});
    ASSERT_TRUE(fill.has_value());
    // Filling takes the larger scale, 100/300, so the width becomes 133 and goes past the target.
    EXPECT_EQ(std::make_pair(fill->width, fill->height), std::make_pair(133, 100));
    auto large = image(photo, {4000, 4000, PhotoContentMode::aspectFit, false});
    ASSERT_TRUE(large.has_value());
    EXPECT_EQ(std::make_pair(large->width, large->height), std::make_pair(400, 300));
}

TEST_F(LibraryImageTest, CreatedStillsTakeTheirPictureSize) {
    bool done = false;
    library->performChanges(
        [&](PhotoChangeRequests& r) { r.createAsset(PhotoAssetCreation{(dir / "photo.jpg").string(), 5.0, {}, true}); },
        [&](bool ok, std::optional<PhotoPlatformError>) { done = ok; });
    ASSERT_TRUE(done);
    const auto assets = library->fetchAssets(PhotoFetchOptions{});
    ASSERT_EQ(assets.size(), 1u);
    // The creation request states no size, so 400x300 can only come from the file.
    EXPECT_EQ(std::make_pair(assets[0].pixelWidth, assets[0].pixelHeight), std::make_pair(std::int64_t{400}, std::int64_t{300}));
    EXPECT_TRUE(assets[0].isFavorite);
    EXPECT_EQ(assets[0].creationDate, 5.0);
    EXPECT_TRUE(fs::exists(dir / "photo.jpg"));  // copied in, not taken
}

TEST_F(LibraryImageTest, AVideoGivesItsFirstFrame) {
    auto frame = image(spec("clip.avi", pv::kMediaTypeVideo, pv::kResourceVideo), {160, 160, PhotoContentMode::aspectFit, false});
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(std::make_pair(frame->width, frame->height), std::make_pair(160, 120));
    // Byte 0 is blue, written as 200 in the frames; the margin allows for lossy compression.
    EXPECT_NEAR(frame->bgr[0], 200, 10);
}

TEST_F(LibraryImageTest, NoImageWithoutAReadableFileInTheLibrary) {
    auto missing = spec("photo.jpg", pv::kMediaTypeImage, pv::kResourcePhoto);
    missing.resources[0].sourceFile.reset();
    EXPECT_FALSE(image(missing, {100, 100, PhotoContentMode::aspectFit, false}).has_value());
    auto cloud = spec("photo.jpg", pv::kMediaTypeImage, pv::kResourcePhoto);
    cloud.resources[0].cloudOnly = true;
    EXPECT_FALSE(image(cloud, {100, 100, PhotoContentMode::aspectFit, false}).has_value());
    // Same spec as the line before; only the last request field differs, and it allows the cloud
    // file to be read.
    EXPECT_TRUE(image(cloud, {100, 100, PhotoContentMode::aspectFit, true}).has_value());
    // Here the file is present in the library but its bytes are plain text, so it is the decoding
    // that fails.
    kelvo::testing::write_file(dir / "heic.heic", "not decodable here");
    EXPECT_FALSE(image(spec("heic.heic", pv::kMediaTypeImage, pv::kResourcePhoto), {100, 100, PhotoContentMode::aspectFit, false})
                     .has_value());
}

}  // namespace
}  // namespace kelvo::platform
