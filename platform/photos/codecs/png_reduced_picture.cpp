#include "platform/photos/codecs/png_reduced_picture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>

#include <opencv2/imgproc.hpp>

namespace kelvo::platform {

namespace {

struct MemoryInput {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
};

// libpng's reader over the bytes; running short is an error (it longjmps).
void read_bytes(png_structp png, png_bytep out, png_size_t length) {
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (length > input->bytes.size() - input->offset) png_error(png, "truncated PNG");
    std::memcpy(out, input->bytes.data() + input->offset, length);
    input->offset += length;
}

// Warnings (a bad CRC in an ancillary chunk, say) are not worth a line on stderr.
void ignore_warning(png_structp, png_const_charp) {}

// The pictures being built, reached through a pointer set before setjmp:
// what changes after it lives behind the pointer, never in a local.
struct Buffers {
    cv::Mat strip, reduced, reducedRow;
};

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

bool is_png(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

std::optional<cv::Mat> decode_png_reduced(std::span<const std::uint8_t> bytes, int reduction) {
    if (!is_png(bytes) || reduction < 1) return std::nullopt;
    // Everything with a destructor is made before setjmp: a libpng error
    // longjmps back here, past no C++ frame of ours.
    PngReader reader;
    MemoryInput input{bytes};
    const auto buffers = std::make_unique<Buffers>();
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignore_warning);
    if (!reader.png) return std::nullopt;
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info) return std::nullopt;
    if (setjmp(png_jmpbuf(reader.png))) return std::nullopt;

    png_set_read_fn(reader.png, &input, read_bytes);
    png_read_info(reader.png, reader.info);
    if (png_get_interlace_type(reader.png, reader.info) != PNG_INTERLACE_NONE) return std::nullopt;
    const int colorType = png_get_color_type(reader.png, reader.info);
    if (png_get_bit_depth(reader.png, reader.info) == 16) png_set_strip_16(reader.png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(reader.png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_expand_gray_1_2_4_to_8(reader.png);
        png_set_gray_to_rgb(reader.png);
    }
    png_set_strip_alpha(reader.png);
    png_set_bgr(reader.png);
    png_read_update_info(reader.png, reader.info);

    const int width = static_cast<int>(png_get_image_width(reader.png, reader.info));
    const int height = static_cast<int>(png_get_image_height(reader.png, reader.info));
    if (width <= 0 || height <= 0 || png_get_rowbytes(reader.png, reader.info) != static_cast<std::size_t>(width) * 3)
        return std::nullopt;
    const int outWidth = (width + reduction - 1) / reduction, outHeight = (height + reduction - 1) / reduction;
    auto& [strip, reduced, reducedRow] = *buffers;
    strip.create(reduction, width, CV_8UC3);
    reduced.create(outHeight, outWidth, CV_8UC3);
    for (int outRow = 0; outRow < outHeight; ++outRow) {
        const int rows = std::min(reduction, height - outRow * reduction);
        for (int r = 0; r < rows; ++r) png_read_row(reader.png, strip.ptr(r), nullptr);
        // INTER_AREA over a whole block of rows is the block's mean; the row
        // header has the output's size and type, so resize writes in place.
        reducedRow = reduced.row(outRow);
        cv::resize(strip.rowRange(0, rows), reducedRow, cv::Size(outWidth, 1), 0, 0, cv::INTER_AREA);
    }
    return reduced;
}

}  // namespace kelvo::platform
