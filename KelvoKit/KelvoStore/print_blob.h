#pragma once
// A feature print as the store keeps it: its 32-bit IEEE 754 floats one after
// the other, 4 bytes each, least significant byte first, no header.

#include <cstdint>
#include <span>
#include <vector>

#include "KelvoKit/KelvoStore/sql_value.h"

namespace kelvo::kit::print_blob {

// Into `blob`, reusing its storage.
void encodeInto(std::span<const float> print, Bytes& blob);

// floor(size / 4) floats; 1 to 3 trailing bytes are ignored, and an empty
// blob is an empty print.
std::vector<float> decode(std::span<const std::uint8_t> blob);

}  // namespace kelvo::kit::print_blob
