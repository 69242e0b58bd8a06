// The codecs module as the library loads it (image requests and created
// stills), and the pure pieces inside it.

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include "platform/photos/codecs/library_image.h"
#include "platform/photos/photo_codecs.h"

#include "platform/photos/folder_photo_platform.h"
#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

namespace fs = std::filesystem;
namespace pv = photo_values;

// The picture is 4000 x 3000. Fit takes the smaller of the two scales and fill the larger: 500 x
// 500 gives 1/8 and 1/6, so fit may reduce by 8 but fill only by 4, since 8 would leave too few
// pixels. 600 x 600 fit needs 1/6.67 and also stops at 4. 100 x 100 needs 1/40 yet is held to 8,
// and an empty target is not reduced.
TEST(LibraryImage, ReductionIsTheLargestTheTargetAllows) {
    struct Case {
        int tw, th;
        PhotoContentMode mode;
        int reduction;
    };
    for (const auto& c : {Case{100, 100, PhotoContentMode::aspectFit, 8}, Case{500, 500, PhotoContentMode::aspectFit, 8},
                          Case{600, 600, PhotoContentMode::aspectFit, 4}, Case{2000, 1000, PhotoContentMode::aspectFit, 2},
                          Case{4000, 3000, PhotoContentMode::aspectFit, 1}, Case{500, 500, PhotoContentMode::aspectFill, 4},
                          Case{0, 0, PhotoContentMode::aspectFit, 1}})
        EXPECT_EQ(reduction_for(4000, 3000, PhotoImageRequest{c.tw, c.th, c.mode, false}), c.reduction)
            << c.tw << "x" << c.th;
}

// A w x h HEIC of one colour (RGB), written with libheif's HEVC encoder and
// the given orientation; false when this libheif has no HEVC encoder.
bool write_heic(const fs::path& file, int w, int h, cv::Vec3b rgb, heif_orientation orientation) {
    if (!heif_have_encoder_for_format(heif_compression_HEVC)) return false;
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    // The chain stops at the first failing call, so encoder and image may still be null below and
    // are released only when set.
    bool ok = heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok &&
              heif_image_create(w, h, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code == heif_error_Ok &&
              heif_image_add_plane(image, heif_channel_interleaved, w, h, 8).code == heif_error_Ok;
    if (ok) {
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        // Rows are stride bytes apart, which can be more than w * 3, so each pixel's place is
        // worked out from the stride.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) plane[y * stride + x * 3 + c] = rgb[c];
        heif_encoder_set_lossy_quality(encoder, 90);
        heif_encoding_options* options = heif_encoding_options_alloc();
        // The w x h pixels are encoded unturned; the orientation travels with them for the decoder
        // to apply.
        options->image_orientation = orientation;
        ok = heif_context_encode_image(context, image, encoder, options, nullptr).code == heif_error_Ok &&
             heif_context_write_to_file(context, file.c_str()).code == heif_error_Ok;
        heif_encoding_options_free(options);
    }
    if (image) heif_image_release(image);
    if (encoder) heif_encoder_release(encoder);
    heif_context_free(context);
    return ok;
}

TEST(PhotoCodecs, TheModuleLoadsThroughTheRunPath) {
    const auto codecs = photo_codecs();
    ASSERT_TRUE(codecs.has_value()) << codecs.error();
    EXPECT_EQ(photo_codecs().value(), *codecs);  // loaded once
    EXPECT_EQ((*codecs)->pictureSize("/nonexistent/photo.jpg"), std::make_pair(0LL, 0LL));
}

// Gives each test a photo, a short clip and a library opened beside them in one scratch folder.
// Tests describe an asset with spec() and hand it to image(), which takes it through the library's
// own add, fetch and request calls, so the decoders are tested from behind the library and not
// directly.
class LibraryImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // cv::Mat takes rows before columns, so this is 400 wide and 300 high, with its colour in
        // BGR order; cv::Size below takes the width first.
        cv::Mat picture(300, 400, CV_8UC3, cv::Scalar(10, 200, 30));
        ASSERT_TRUE(cv::imwrite((dir / "photo.jpg").string(), picture));
        cv::VideoWriter writer((dir / "clip.avi").string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10,
                               cv::Size(320, 240));
        ASSERT_TRUE(writer.isOpened());
        for (int f = 0; f < 3; ++f) writer.write(cv::Mat(240, 320, CV_8UC3, cv::Scalar(200, 20, 20)));
        // Releasing the writer finishes the file, which must be complete before a test adds it.
        writer.release();
        auto opened = FolderPhotoPlatform::open((dir / "L.photoslibrary").string(), nullptr);
        ASSERT_TRUE(opened.has_value());
        library = std::move(*opened);
    }

    // Adds a new asset on every call, even for a spec used before, then looks it up by its
    // identifier. The handler writes to a local that is returned straight away, so this relies on
    // requestImage calling it before returning. An empty result means that no image came.
    std::optional<PhotoImage> image(const FolderAssetSpec& spec, PhotoImageRequest request) {
        auto ids = library->addAssets({spec});
        EXPECT_TRUE(ids.has_value());
        std::optional<PhotoImage> result;
        library->requestImage(library->fetchAssetsWithLocalIdentifiers(*ids, std::nullopt).at(0), request,
                              [&](std::optional<PhotoImage> r) { result = std::move(r); });
        return result;
    }

    FolderAssetSpec spec(const std::string& file, MediaType mediaType, int resourceType) {
        FolderAssetSpec s;
        s.mediaType = mediaType;
        s.resources.push_back(FolderResourceSpec{resourceType, file, (dir / file).string(), false, 0});
        return s;
    }

    // Declared before the library, so it is destroyed after it and outlives the library that uses
    // the folder.
    kelvo::testing::ScratchDir dir;
    std::unique_ptr<FolderPhotoPlatform> library;
};

// For the 400 x 300 photo, a 100 x 100 target means a scale of 1/4 to fit (100 x 75) and 1/3 to
// fill (133 x 100, with the width past the target). A 4000 x 4000 target would need 10 times the
// size, so the photo keeps its own.
TEST_F(LibraryImageTest, PhotosFitOrFillTheTargetAndAreNeverScaledUp) {
    const auto photo = spec("photo.jpg", MediaType::image, pv::kResourcePhoto);
    auto fit = image(photo, {100, 100, PhotoContentMode::aspectFit, false});
    ASSERT_TRUE(fit.has_value());
    EXPECT_EQ(std::make_pair(fit->width, fit->height), std::make_pair(100, 75));
    EXPECT_EQ(fit->bgr.size(), 100u * 75u * 3u);
    EXPECT_NEAR(fit->bgr[1], 200, 8);
    auto fill = image(photo, {100, 100, PhotoContentMode::aspectFill, false});
    ASSERT_TRUE(fill.has_value());
    EXPECT_EQ(std::make_pair(fill->width, fill->height), std::make_pair(133, 100));
    auto large = image(photo, {4000, 4000, PhotoContentMode::aspectFit, false});
    ASSERT_TRUE(large.has_value());
    EXPECT_EQ(std::make_pair(large->width, large->height), std::make_pair(400, 300));
}

TEST_F(LibraryImageTest, CreatedStillsTakeTheirPictureSize) {
    bool done = false;
    library->performChanges(
        [&](PhotoChangeRequests& r) { r.createAsset(PhotoAssetCreation{(dir / "photo.jpg").string(), 5.0, {}, true}); },
        [&](PhotoChangeEnd end, std::optional<PhotoPlatformError>) { done = end == PhotoChangeEnd::done; });
    ASSERT_TRUE(done);
    const auto assets = library->fetchAssets(PhotoFetchOptions{});
    ASSERT_EQ(assets.size(), 1u);
    // 400 x 300 appears nowhere in the request, so it has to come from the picture file.
    EXPECT_EQ(std::make_pair(assets[0].pixelWidth, assets[0].pixelHeight), std::make_pair(std::int64_t{400}, std::int64_t{300}));
    EXPECT_TRUE(assets[0].isFavorite);
    EXPECT_EQ(assets[0].creationDate, 5.0);
    EXPECT_TRUE(fs::exists(dir / "photo.jpg"));  // copied in, not taken
}

TEST_F(LibraryImageTest, AVideoGivesItsFirstFrame) {
    // 320 x 240 is halved to fit 160 x 160. The first byte is blue, written as 200 in each frame,
    // and the margin allows for lossy Motion JPEG.
    auto frame = image(spec("clip.avi", MediaType::video, pv::kResourceVideo), {160, 160, PhotoContentMode::aspectFit, false});
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(std::make_pair(frame->width, frame->height), std::make_pair(160, 120));
    EXPECT_NEAR(frame->bgr[0], 200, 10);
}

TEST_F(LibraryImageTest, NoImageWithoutAReadableFileInTheLibrary) {
    auto missing = spec("photo.jpg", MediaType::image, pv::kResourcePhoto);
    missing.resources[0].sourceFile.reset();
    EXPECT_FALSE(image(missing, {100, 100, PhotoContentMode::aspectFit, false}).has_value());
    auto cloud = spec("photo.jpg", MediaType::image, pv::kResourcePhoto);
    // The same resource is refused while the request's last flag is false and decoded once it is
    // true, so the file itself is not what stops the first request.
    cloud.resources[0].cloudOnly = true;
    EXPECT_FALSE(image(cloud, {100, 100, PhotoContentMode::aspectFit, false}).has_value());
    EXPECT_TRUE(image(cloud, {100, 100, PhotoContentMode::aspectFit, true}).has_value());
    kelvo::testing::write_file(dir / "heic.heic", "not decodable here");
    EXPECT_FALSE(image(spec("heic.heic", MediaType::image, pv::kResourcePhoto), {100, 100, PhotoContentMode::aspectFit, false})
                     .has_value());
}

TEST_F(LibraryImageTest, HeicPicturesDecodeUprightWithTheirShownSize) {
    // Stored 64 x 48, shown turned a quarter: 48 x 64.
    if (!write_heic(dir / "IMG_0001.HEIC", 64, 48, cv::Vec3b(30, 200, 60), heif_orientation_rotate_90_cw))
        GTEST_SKIP() << "this libheif has no HEVC encoder";
    auto picture = image(spec("IMG_0001.HEIC", MediaType::image, pv::kResourcePhoto),
                         {24, 24, PhotoContentMode::aspectFit, false});
    ASSERT_TRUE(picture.has_value());
    // The shown 48 x 64 is scaled by 24/64 to 18 x 24. Had the turn been left out, 64 x 48 would
    // give 24 x 18.
    EXPECT_EQ(std::make_pair(picture->width, picture->height), std::make_pair(18, 24));
    ASSERT_EQ(picture->bgr.size(), 18u * 24u * 3u);
    // The encoder was given RGB (30, 200, 60) and the result is in BGR order, so red and blue
    // change places.
    EXPECT_NEAR(picture->bgr[0], 60, 12);  // blue
    EXPECT_NEAR(picture->bgr[1], 200, 12);
    EXPECT_NEAR(picture->bgr[2], 30, 12);
    auto full = image(spec("IMG_0001.HEIC", MediaType::image, pv::kResourcePhoto),
                      {1000, 1000, PhotoContentMode::aspectFit, false});
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(std::make_pair(full->width, full->height), std::make_pair(48, 64));
    EXPECT_EQ(photo_codecs().value()->pictureSize((dir / "IMG_0001.HEIC").string()), std::make_pair(48LL, 64LL));
}

}  // namespace
}  // namespace kelvo::platform
