/*
 * Reads size, length and capture time from a media file, and parses the dates typed on the command
 * line. read_media_facts chooses by extension alone between OpenCV for videos and libexiv2 with a
 * codec fallback for photos. Missing metadata leaves a field at its default, while a file that
 * cannot be opened or sized is an error. Dates from EXIF are taken as local time, typed ones as
 * UTC.
 */
#include "KelvoKit/tools/kelvo_photos/media_facts.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <tuple>

#include <exiv2/exiv2.hpp>
#include <opencv2/videoio.hpp>

#include "platform/photos/photo_codecs.h"

namespace kelvo::photos_tool {

namespace {

// All six numbers must be present. For "2024:07:01 12:00:00" tm_year becomes 124 and tm_mon 6,
// since tm counts years from 1900 and months from 0.
std::optional<double> exifDate(const std::string& text) {
    std::tm tm{};
    if (std::sscanf(text.c_str(), "%d:%d:%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
                    &tm.tm_sec) != 6)
        return std::nullopt;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    // A negative value lets mktime work out whether daylight saving time applied on that date; 0
    // would read summer times as standard time.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == -1) return std::nullopt;
    return static_cast<double>(t);
}

std::expected<MediaFacts, std::string> videoFacts(const std::string& path) {
    cv::VideoCapture capture(path);
    if (!capture.isOpened()) return std::unexpected(path + ": not a video OpenCV can read");
    MediaFacts facts;
    facts.isVideo = true;
    facts.pixelWidth = static_cast<long long>(capture.get(cv::CAP_PROP_FRAME_WIDTH));
    facts.pixelHeight = static_cast<long long>(capture.get(cv::CAP_PROP_FRAME_HEIGHT));
    const double fps = capture.get(cv::CAP_PROP_FPS);
    const double frames = capture.get(cv::CAP_PROP_FRAME_COUNT);
    // 300 frames at 30 a second give 10 seconds. When OpenCV reports no rate or no frame count the
    // length is 0, which also avoids dividing by zero.
    facts.duration = fps > 0 && frames > 0 ? frames / fps : 0;
    return facts;
}

std::expected<MediaFacts, std::string> photoFacts(const std::string& path) {
    MediaFacts facts;
    try {
        // Keeps libexiv2's own warnings off standard error; the level holds for the whole process.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        facts.pixelWidth = image->pixelWidth();
        facts.pixelHeight = image->pixelHeight();
        auto& exif = image->exifData();
        if (auto it = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal")); it != exif.end())
            facts.takenAt = exifDate(it->toString());
        // Orientations 5 to 8 turn the picture a quarter: its shown width is the stored height.
        if (auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")); it != exif.end() && it->count() > 0) {
            const long orientation = it->toLong();
            // A picture stored as 4000 by 3000 with orientation 6 is recorded as 3000 by 4000.
            if (orientation >= 5 && orientation <= 8) std::swap(facts.pixelWidth, facts.pixelHeight);
        }
    } catch (const std::exception&) {
        // Not a format libexiv2 knows: the codecs below may still read it.
    }
    // Reached with zero sizes when libexiv2 threw before giving them or does not know them. An
    // unset takenAt stays unset here, as the codecs supply only the size.
    if (facts.pixelWidth <= 0 || facts.pixelHeight <= 0) {
        // Sized as the library sizes pictures: HEIC through libheif, the rest by a decode.
        const auto codecs = platform::photo_codecs();
        if (!codecs) return std::unexpected(path + ": pictures cannot be read here: " + codecs.error());
        std::tie(facts.pixelWidth, facts.pixelHeight) = (*codecs)->pictureSize(path);
        if (facts.pixelWidth <= 0 || facts.pixelHeight <= 0)
            return std::unexpected(path + ": not an image or video that can be read");
    }
    return facts;
}

}  // namespace

bool is_video_file(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // tolower is undefined for negative values, so each char goes through unsigned char first;
    // ".MOV" becomes ".mov".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* video : {".mov", ".mp4", ".m4v", ".avi", ".mkv", ".webm"})
        if (extension == video) return true;
    return false;
}

std::expected<MediaFacts, std::string> read_media_facts(const std::string& path) {
    return is_video_file(path) ? videoFacts(path) : photoFacts(path);
}

std::optional<double> parse_iso_date(const std::string& text) {
    std::tm tm{};
    char zone = '\0';
    const int read = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                                 &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &zone);
    // The length check rejects short fields and trailing text that sscanf accepts: "2024-03-05"
    // reads 3 fields in 10 characters and passes as midnight, "2024-3-5" also reads 3 but has 8
    // characters and fails. With a time, 19 characters give 6 fields, and a final Z makes it 7 in
    // 20.
    const bool dateOnly = read == 3 && text.size() == 10;
    const bool full = (read == 6 && text.size() == 19) || (read == 7 && zone == 'Z' && text.size() == 20);
    if (!dateOnly && !full) return std::nullopt;
    if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31) return std::nullopt;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return static_cast<double>(timegm(&tm));
}

}  // namespace kelvo::photos_tool
