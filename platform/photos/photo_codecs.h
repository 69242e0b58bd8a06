#pragma once
// Decoding for the photo library lives in its own module, kelvo-photo-codecs.so
// in the app folder's Contents/Frameworks, loaded on the first image request
// or picture size. Debian builds OpenCV's image and video codecs with GDAL,
// poppler, FFmpeg and GStreamer (some 240 shared libraries): linked in, the
// dynamic loader would cost a program that only indexes the library most of
// its run.

#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "platform/photos/photo_platform.h"

namespace kelvo::platform {

// What the module offers. Neither function throws.
struct PhotoCodecs {
    // The shown size of a picture file outside the library (header first,
    // then a full decode); (0, 0) when it cannot be read.
    std::pair<long long, long long> (*pictureSize)(const std::string& path) noexcept;
    // A photo's picture or a video's first frame from `fd`, an open readable
    // descriptor (it stays open), upright and scaled to the request; none
    // when the file cannot be decoded.
    std::optional<PhotoImage> (*decodeImage)(int fd, bool isVideo, const PhotoImageRequest& request) noexcept;
};

inline constexpr const char* kPhotoCodecsModule = "kelvo-photo-codecs.so";
// extern "C" const PhotoCodecs* kelvo_photo_codecs() in the module.
inline constexpr const char* kPhotoCodecsEntry = "kelvo_photo_codecs";

// The codecs, loaded on the first call (thread-safe) and kept for the
// process. The module is found through the run path of the program or
// library holding this code. The error (the loader's message) is the same on
// every call; it is also written once to standard error, as image requests
// have no other way to say why every picture is missing.
std::expected<const PhotoCodecs*, std::string> photo_codecs();

}  // namespace kelvo::platform
