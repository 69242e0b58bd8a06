// The row-at-a-time PNG reduction against OpenCV's whole decode followed by
// an area resize, over the colour types a library holds.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/photos/codecs/library_image.h"
#include "platform/photos/codecs/png_reduced_picture.h"
#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

std::vector<std::uint8_t> png_of(const cv::Mat& picture) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(cv::imencode(".png", picture, bytes));
    return bytes;
}

// Decodes to 8-bit BGR, whatever the PNG's depth or channels, then averages the source pixels
// under each output pixel. This is the result the reduction is held to.
cv::Mat reference(const std::vector<std::uint8_t>& png, cv::Size size) {
    cv::Mat whole = cv::imdecode(png, cv::IMREAD_COLOR), out;
    cv::resize(whole, out, size, 0, 0, cv::INTER_AREA);
    return out;
}

// The largest gap in any channel of any pixel. minMaxLoc finds positions in one channel only, so
// the channels are first laid side by side as columns.
double largest_difference(const cv::Mat& a, const cv::Mat& b) {
    double largest = 0;
    cv::Mat ab;
    cv::absdiff(a, b, ab);
    cv::minMaxLoc(ab.reshape(1), nullptr, &largest);
    return largest;
}

cv::Mat noise(int rows, int cols, int type) {
    cv::Mat m(rows, cols, type);
    cv::randu(m, 0, CV_MAT_DEPTH(type) == CV_16U ? 65535 : 255);
    return m;
}

TEST(PngReducedPicture, MatchesTheWholeDecodeForEveryColourType) {
    struct Case {
        const char* name;
        cv::Mat picture;
        int reduction;
        double tolerance;
    };
    const Case cases[] = {
        {"BGR", noise(48, 64, CV_8UC3), 8, 1},
        {"BGRA: alpha dropped", noise(48, 64, CV_8UC4), 4, 1},
        {"grey", noise(48, 64, CV_8UC1), 2, 1},
        {"16-bit", noise(48, 64, CV_16UC3), 8, 1},
    };
    for (const auto& c : cases) {
        const auto png = png_of(c.picture);
        const auto reduced = decode_png_reduced(png, c.reduction);
        ASSERT_TRUE(reduced) << c.name;
        // Sizes round up, so leftover pixels still get an output pixel: 37 columns reduced by 4
        // would give (37 + 3) / 4 = 10.
        const cv::Size size((c.picture.cols + c.reduction - 1) / c.reduction,
                            (c.picture.rows + c.reduction - 1) / c.reduction);
        ASSERT_EQ(reduced->size(), size) << c.name;
        ASSERT_EQ(reduced->type(), CV_8UC3) << c.name;
        EXPECT_LE(largest_difference(*reduced, reference(png, size)), c.tolerance) << c.name;
    }
}

// 21 rows reduced by 4 make five full blocks and a sixth that holds row 20 alone. Its output must
// be exactly that row's colour: dividing by 4 rows would turn 200 into 50. The 37 columns likewise
// end in a block one pixel wide.
TEST(PngReducedPicture, ALastPartialBlockOfRowsAveragesOnlyItsOwnRows) {
    cv::Mat bands(21, 37, CV_8UC3, cv::Scalar(10, 20, 30));
    bands.row(20).setTo(cv::Scalar(200, 100, 50));
    const auto reduced = decode_png_reduced(png_of(bands), 4);
    ASSERT_TRUE(reduced);
    ASSERT_EQ(reduced->size(), cv::Size(10, 6));
    cv::Mat expected(6, 10, CV_8UC3, cv::Scalar(10, 20, 30));
    expected.row(5).setTo(cv::Scalar(200, 100, 50));
    EXPECT_EQ(largest_difference(*reduced, expected), 0);
}

TEST(PngReducedPicture, RefusesWhatItCannotReadWithoutCrashing) {
    const auto png = png_of(noise(40, 40, CV_8UC3));
    // Half the file keeps the PNG header but loses the later rows, so a partly readable picture
    // has to be refused as a whole.
    const std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    const std::vector<std::uint8_t> jpeg = [] {
        std::vector<std::uint8_t> bytes;
        cv::imencode(".jpg", cv::Mat(8, 8, CV_8UC3, cv::Scalar::all(90)), bytes);
        return bytes;
    }();
    EXPECT_FALSE(decode_png_reduced(truncated, 2));
    EXPECT_FALSE(decode_png_reduced(jpeg, 2));
    EXPECT_FALSE(decode_png_reduced({}, 2));
}

TEST(PngReducedPicture, ALibraryPngIsReducedToTheRequest) {
    kelvo::testing::ScratchDir scratch;
    auto picture = noise(1200, 1600, CV_8UC3);
    // The blur removes single-pixel detail, so averaging in more than one step can stay within 2
    // levels of the single resize.
    cv::GaussianBlur(picture, picture, cv::Size(0, 0), 6);
    const auto png = png_of(picture);
    const auto file = scratch.path() / "screenshot.png";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is opened below.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));

    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // 1600 x 1200 fits 384 x 384 at a scale of 0.24, which gives 384 x 288. The descriptor stays
    // the test's to close.
    const auto image = decode_library_image(fd, false, PhotoImageRequest{384, 384, PhotoContentMode::aspectFit, false});
    ::close(fd);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 384);
    EXPECT_EQ(image->height, 288);
    const cv::Mat got(image->height, image->width, CV_8UC3, const_cast<std::uint8_t*>(image->bgr.data()));
    EXPECT_LE(largest_difference(got, reference(png, got.size())), 2);
}

}  // namespace
}  // namespace kelvo::platform
