#include "platform/photos/codecs/heif_picture.h"

#include <libheif/heif.h>

#include <algorithm>
#include <memory>

#include <opencv2/imgproc.hpp>

namespace kelvo::platform {

namespace {

struct ContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleRelease {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageRelease {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;
using Image = std::unique_ptr<heif_image, ImageRelease>;

// The primary image of the file; the context must outlive the handle.
Handle primaryImage(const Context& context, std::span<const std::uint8_t> bytes) {
    if (!context) return nullptr;
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr).code !=
        heif_error_Ok)
        return nullptr;
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok) return nullptr;
    return Handle(handle);
}

}  // namespace

bool is_heif(std::span<const std::uint8_t> bytes) {
    return heif_check_filetype(bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 64))) ==
           heif_filetype_yes_supported;
}

std::pair<long long, long long> heif_size(std::span<const std::uint8_t> bytes) {
    const Context context(heif_context_alloc());
    const auto handle = primaryImage(context, bytes);
    if (!handle) return {0, 0};
    return {heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())};
}

cv::Mat decode_heif(std::span<const std::uint8_t> bytes) {
    const Context context(heif_context_alloc());
    const auto handle = primaryImage(context, bytes);
    if (!handle) return {};
    heif_image* decoded = nullptr;
    // Interleaved 8-bit RGB, with the file's rotation and mirroring applied.
    if (heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code !=
        heif_error_Ok)
        return {};
    const Image image(decoded);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plane || width <= 0 || height <= 0) return {};
    const cv::Mat rgb(height, width, CV_8UC3, const_cast<std::uint8_t*>(plane), static_cast<std::size_t>(stride));
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);  // a copy that owns its pixels
    return bgr;
}

}  // namespace kelvo::platform
