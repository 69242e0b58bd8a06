#pragma once
// Building block for the memberwise hashes of the Mac core's records: values
// are fed one after another into a running seed, so the order of fields
// matters.

#include <cstddef>

namespace kelvo::maccore {

inline void hashMix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace kelvo::maccore
