/*
 * Reads a HEIF picture through libheif in steps: opening parses the bytes and takes the primary
 * image's handle, from which the size and the decode both come. Each libheif object sits in a
 * unique_ptr whose deleter calls the matching libheif release function, so early returns free what
 * was made so far.
 */
#include "platform/photos/codecs/heif_picture.h"

#include <libheif/heif.h>

#include <algorithm>

namespace kelvo::platform {

void HeifPicture::ContextFree::operator()(heif_context* c) const { heif_context_free(c); }
void HeifPicture::HandleRelease::operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
void HeifPicture::ImageRelease::operator()(heif_image* i) const { heif_image_release(i); }

bool is_heif(std::span<const std::uint8_t> bytes) {
    // The type stands at the start of the file, and the cap of 64 keeps the cast to int in range
    // for large inputs.
    return heif_check_filetype(bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 64))) ==
           heif_filetype_yes_supported;
}

std::optional<HeifPicture> HeifPicture::open(std::span<const std::uint8_t> bytes) {
    HeifPicture picture;
    picture.context_.reset(heif_context_alloc());
    if (!picture.context_) return std::nullopt;
    // The context refers to the caller's bytes instead of copying them, so they are still needed
    // when decoding.
    if (heif_context_read_from_memory_without_copy(picture.context_.get(), bytes.data(), bytes.size(), nullptr).code !=
        heif_error_Ok)
        return std::nullopt;
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(picture.context_.get(), &handle).code != heif_error_Ok)
        return std::nullopt;
    picture.handle_.reset(handle);
    return picture;
}

std::pair<long long, long long> HeifPicture::size() const {
    return {heif_image_handle_get_width(handle_.get()), heif_image_handle_get_height(handle_.get())};
}

cv::Mat HeifPicture::decodeRgb() {
    heif_image* decoded = nullptr;
    // Interleaved 8-bit RGB, with the file's rotation and mirroring applied.
    if (heif_decode_image(handle_.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code !=
        heif_error_Ok)
        return {};
    // This frees the picture of an earlier call, so a Mat returned by that call is no longer
    // valid.
    decoded_.reset(decoded);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    if (!plane || width <= 0 || height <= 0) return {};
    // Rows may be padded, so the stride is passed on. The Mat does not own these pixels, and they
    // are read-only despite the cast.
    return cv::Mat(height, width, CV_8UC3, const_cast<std::uint8_t*>(plane), static_cast<std::size_t>(stride));
}

}  // namespace kelvo::platform
