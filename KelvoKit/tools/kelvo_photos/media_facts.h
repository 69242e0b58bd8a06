#pragma once
// What import learns of a file: a photo's pixel size and EXIF
// DateTimeOriginal (libexiv2, falling back to the library's picture codecs
// for the size, HEIC among them), a video's frame size and length (OpenCV).

#include <expected>
#include <optional>
#include <string>

namespace kelvo::photos_tool {

struct MediaFacts {
    bool isVideo = false;
    long long pixelWidth = 0;
    long long pixelHeight = 0;
    double duration = 0;
    std::optional<double> takenAt;  // seconds since 1970; a photo's DateTimeOriginal, read as local time
};

// Videos by extension: mov, mp4, m4v, avi, mkv, webm (any letter case).
bool is_video_file(const std::string& path);

std::expected<MediaFacts, std::string> read_media_facts(const std::string& path);

// "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS" with an optional "Z", in UTC.
std::optional<double> parse_iso_date(const std::string& text);

}  // namespace kelvo::photos_tool
