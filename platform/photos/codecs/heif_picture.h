#pragma once
// HEIC and the other HEIF pictures, which OpenCV cannot read, through libheif.
// A file is parsed once: its size comes from the primary image's handle, and
// the decode that follows reuses that handle.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include <opencv2/core/mat.hpp>

struct heif_context;
struct heif_image_handle;
struct heif_image;

namespace kelvo::platform {

// True when the bytes start as a HEIF file libheif can decode.
bool is_heif(std::span<const std::uint8_t> bytes);

class HeifPicture {
public:
    // The file's primary image; nothing when libheif cannot read it. The
    // bytes must outlive the picture.
    static std::optional<HeifPicture> open(std::span<const std::uint8_t> bytes);

    // The shown size (rotation and mirroring applied).
    std::pair<long long, long long> size() const;

    // The picture, upright, as 8-bit RGB (red first, unlike OpenCV's BGR): a
    // view of libheif's own buffer, good while this object lives; empty when
    // it cannot be decoded.
    cv::Mat decodeRgb();

private:
    struct ContextFree {
        void operator()(heif_context* c) const;
    };
    struct HandleRelease {
        void operator()(heif_image_handle* h) const;
    };
    struct ImageRelease {
        void operator()(heif_image* i) const;
    };

    std::unique_ptr<heif_context, ContextFree> context_;
    std::unique_ptr<heif_image_handle, HandleRelease> handle_;  // declared after: released before the context
    std::unique_ptr<heif_image, ImageRelease> decoded_;
};

}  // namespace kelvo::platform
