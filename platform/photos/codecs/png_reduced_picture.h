#pragma once
// A PNG read a row at a time and averaged down while it is read, so a large
// picture (a 12-MP screenshot is 36 MB decoded) never sits whole in memory.
// OpenCV reduces only JPEGs while decoding; any other format it decodes whole
// first.

#include <cstdint>
#include <optional>
#include <span>

#include <opencv2/core/mat.hpp>

namespace kelvo::platform {

// True when the bytes start with the PNG signature.
bool is_png(std::span<const std::uint8_t> bytes);

// The picture as 8-bit BGR at 1/`reduction` of its stored size (sides
// rounded up; each pixel the area mean of the pixels it covers), alpha and
// the low byte of 16-bit samples dropped, as OpenCV's colour decode does. Nothing for an interlaced PNG, whose rows arrive out of
// order, nor for one libpng rejects: the caller decodes those whole.
std::optional<cv::Mat> decode_png_reduced(std::span<const std::uint8_t> bytes, int reduction);

}  // namespace kelvo::platform
