/*
 * Converts between floats and their stored little-endian bytes, with one block copy where memory
 * already has that order and byte by byte elsewhere.
 */
#include "KelvoKit/KelvoStore/print_blob.h"

#include <bit>
#include <cstring>

namespace kelvo::kit::print_blob {

void encodeInto(std::span<const float> print, Bytes& blob) {
    blob.resize(print.size() * sizeof(float));
    if constexpr (std::endian::native == std::endian::little) {
        // An empty span may have a null pointer, which memcpy must not be given even for 0 bytes.
        if (!print.empty()) std::memcpy(blob.data(), print.data(), blob.size());
    } else {
        for (std::size_t i = 0; i < print.size(); ++i) {
            const auto bits = std::bit_cast<std::uint32_t>(print[i]);
            // Lowest byte first: 1.0f has the bits 0x3F800000 and is written as 00 00 80 3F.
            for (int b = 0; b < 4; ++b) blob[i * 4 + b] = static_cast<std::uint8_t>(bits >> (8 * b));
        }
    }
}

std::vector<float> decode(std::span<const std::uint8_t> blob) {
    // Division rounds down: 10 bytes make 2 floats, and only 8 bytes are copied.
    std::vector<float> print(blob.size() / sizeof(float));
    if constexpr (std::endian::native == std::endian::little) {
        if (!print.empty()) std::memcpy(print.data(), blob.data(), print.size() * sizeof(float));
    } else {
        for (std::size_t i = 0; i < print.size(); ++i) {
            std::uint32_t bits = 0;
            for (int b = 0; b < 4; ++b) bits |= static_cast<std::uint32_t>(blob[i * 4 + b]) << (8 * b);
            print[i] = std::bit_cast<float>(bits);
        }
    }
    return print;
}

}  // namespace kelvo::kit::print_blob
