// What import reads from a file: EXIF DateTimeOriginal and orientation
// (written here with libexiv2 into a generated JPEG), and a video's facts.

#include "KelvoKit/tools/kelvo_photos/media_facts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <exiv2/exiv2.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include "test-support/scratch_dir.h"

namespace kelvo::photos_tool {
namespace {

namespace fs = std::filesystem;

// A 400 x 300 JPEG with the given EXIF tags (none when empty).
fs::path jpeg_with_exif(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& tags,
                        long orientation = 0) {
    // Mat takes rows before columns, so 300, 400 makes a picture 400 wide and 300 high.
    EXPECT_TRUE(cv::imwrite(file.string(), cv::Mat(300, 400, CV_8UC3, cv::Scalar(40, 90, 160))));
    // Orientation 0 stands for no tag; with no other tags either, the file stays just as OpenCV
    // wrote it.
    if (tags.empty() && orientation == 0) return file;
    auto image = Exiv2::ImageFactory::open(file.string());
    image->readMetadata();
    Exiv2::ExifData exif;
    for (const auto& [key, value] : tags) exif[key] = value;
    // The cast picks Exiv2's unsigned short assignment, the type EXIF defines for this tag.
    if (orientation) exif["Exif.Image.Orientation"] = static_cast<std::uint16_t>(orientation);
    image->setExifData(exif);
    image->writeMetadata();
    return file;
}

// The zone belongs to the whole process and is not restored afterwards, so each test on this
// fixture sets it anew.
class MediaFactsTest : public ::testing::Test {
protected:
    // DateTimeOriginal carries no zone: it is read as local time, here UTC.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // GoogleTest builds a new fixture for each test, so files of one test don't meet those of
    // another.
    kelvo::testing::ScratchDir dir;
};

// Midnight UTC of 2021-03-04 is 1614816000; 05:06:07 adds 18000 + 360 + 7 = 18367 seconds, which
// gives the 1614834367 expected below.
TEST_F(MediaFactsTest, PhotosTakeTheirDateFromDateTimeOriginal) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> tags;
        std::optional<double> takenAt;
    };
    const std::vector<Case> cases = {
        {"original.jpg", {{"Exif.Photo.DateTimeOriginal", "2021:03:04 05:06:07"}}, 1614834367},
        // The digitized and file dates are not the moment the picture was taken.
        {"other-dates.jpg",
         {{"Exif.Photo.DateTimeDigitized", "2021:03:04 05:06:07"}, {"Exif.Image.DateTime", "2022:01:01 00:00:00"}},
         std::nullopt},
        {"garbled.jpg", {{"Exif.Photo.DateTimeOriginal", "sometime in March"}}, std::nullopt},
        {"plain.jpg", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto facts = read_media_facts(jpeg_with_exif(dir / c.name, c.tags).string());
        // The message is evaluated only on failure, so error() is not called on a result that
        // holds facts. A failed ASSERT also ends the test, leaving later rows unchecked.
        ASSERT_TRUE(facts.has_value()) << c.name << ": " << facts.error();
        EXPECT_FALSE(facts->isVideo);
        // Both sides are optionals: a missing date equals only nullopt and is not mistaken for
        // time 0.
        EXPECT_EQ(facts->takenAt, c.takenAt) << c.name;
        EXPECT_EQ(std::make_pair(facts->pixelWidth, facts->pixelHeight), std::make_pair(400LL, 300LL)) << c.name;
    }
}

TEST_F(MediaFactsTest, QuarterTurnedPhotosSwapTheirShownSize) {
    // 1 and 3 keep the sides as stored; 5, 6 and 8 exchange them, so 400 x 300 is shown as 300 x
    // 400.
    for (long orientation : {1L, 3L, 5L, 6L, 8L}) {
        const auto facts = read_media_facts(
            jpeg_with_exif(dir / ("turned" + std::to_string(orientation) + ".jpg"), {}, orientation).string());
        ASSERT_TRUE(facts.has_value()) << facts.error();
        const bool quarter = orientation >= 5;
        EXPECT_EQ(std::make_pair(facts->pixelWidth, facts->pixelHeight),
                  quarter ? std::make_pair(300LL, 400LL) : std::make_pair(400LL, 300LL))
            << "orientation " << orientation;
    }
}

TEST_F(MediaFactsTest, PicturesLibexiv2CannotSizeAreSizedByDecoding) {
    const auto file = dir / "scan.ppm";
    // 30 rows of 40 columns, hence the expected width 40 and height 30.
    ASSERT_TRUE(cv::imwrite(file.string(), cv::Mat(30, 40, CV_8UC3, cv::Scalar(1, 2, 3))));
    const auto facts = read_media_facts(file.string());
    ASSERT_TRUE(facts.has_value()) << facts.error();
    EXPECT_EQ(std::make_pair(facts->pixelWidth, facts->pixelHeight), std::make_pair(40LL, 30LL));
}

TEST_F(MediaFactsTest, VideosGiveFrameSizeAndLength) {
    // The upper-case extension makes the test fail if videos were recognised by lower-case endings
    // alone.
    const auto clip = dir / "clip.AVI";
    cv::VideoWriter writer(clip.string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10, cv::Size(320, 240));
    // Without a usable encoder, write would leave no clip and the later checks would mislead.
    ASSERT_TRUE(writer.isOpened());
    // 20 frames at 10 per second make the 2.0 seconds expected below.
    for (int f = 0; f < 20; ++f) writer.write(cv::Mat(240, 320, CV_8UC3, cv::Scalar(f * 10, 0, 0)));
    // Release completes the file; it has to come before the clip is read.
    writer.release();
    const auto facts = read_media_facts(clip.string());
    ASSERT_TRUE(facts.has_value()) << facts.error();
    EXPECT_TRUE(facts->isVideo);
    EXPECT_EQ(std::make_pair(facts->pixelWidth, facts->pixelHeight), std::make_pair(320LL, 240LL));
    EXPECT_NEAR(facts->duration, 2.0, 0.01);
    EXPECT_FALSE(facts->takenAt.has_value());
}

TEST_F(MediaFactsTest, UnreadableFilesAreErrorsNamingThem) {
    // The endings promise a picture and a video while the contents are plain text, so both kinds
    // must fail on content.
    kelvo::testing::write_file(dir / "notes.jpg", "not a picture");
    kelvo::testing::write_file(dir / "broken.mov", "not a video");
    for (const char* name : {"notes.jpg", "broken.mov"}) {
        const auto facts = read_media_facts((dir / name).string());
        ASSERT_FALSE(facts.has_value()) << name;
        EXPECT_NE(facts.error().find(name), std::string::npos) << facts.error();
    }
}

// No fixture here, as these dates don't depend on the local zone. The rejected forms are month 13,
// a time without seconds, a space in place of T, another date order and an empty text.
TEST(ParseIsoDate, TakesTheThreeFormsInUtc) {
    EXPECT_EQ(parse_iso_date("2021-03-04"), 1614816000);
    EXPECT_EQ(parse_iso_date("2021-03-04T05:06:07"), 1614834367);
    EXPECT_EQ(parse_iso_date("2021-03-04T05:06:07Z"), 1614834367);
    for (const char* bad : {"2021-13-04", "2021-03-04T05:06", "2021-03-04 05:06:07", "04/03/2021", ""})
        EXPECT_FALSE(parse_iso_date(bad).has_value()) << bad;
}

}  // namespace
}  // namespace kelvo::photos_tool
