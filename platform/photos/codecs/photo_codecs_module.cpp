// The entry point of kelvo-photo-codecs.so (photo_codecs.h): the one symbol
// the module exports. Nothing thrown inside leaves it.

#include "platform/photos/codecs/library_image.h"
#include "platform/photos/photo_codecs.h"

namespace kelvo::platform {

namespace {

std::pair<long long, long long> pictureSize(const std::string& path) noexcept {
    try {
        return picture_size(path);
    } catch (...) {
        return {0, 0};
    }
}

std::optional<PhotoImage> decodeImage(int fd, bool isVideo, const PhotoImageRequest& request) noexcept {
    try {
        return decode_library_image(fd, isVideo, request);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

}  // namespace kelvo::platform

extern "C" __attribute__((visibility("default"))) const kelvo::platform::PhotoCodecs* kelvo_photo_codecs() {
    static const kelvo::platform::PhotoCodecs codecs{kelvo::platform::pictureSize, kelvo::platform::decodeImage};
    return &codecs;
}
