#pragma once
// HEIC and the other HEIF pictures, which OpenCV cannot read, through libheif.

#include <cstdint>
#include <span>
#include <utility>

#include <opencv2/core/mat.hpp>

namespace kelvo::platform {

// True when the bytes start as a HEIF file libheif can decode.
bool is_heif(std::span<const std::uint8_t> bytes);

// The primary image's shown size (its rotation and mirroring applied); (0, 0)
// when it cannot be read.
std::pair<long long, long long> heif_size(std::span<const std::uint8_t> bytes);

// The primary image, upright, as 8-bit BGR; empty when it cannot be decoded.
cv::Mat decode_heif(std::span<const std::uint8_t> bytes);

}  // namespace kelvo::platform
