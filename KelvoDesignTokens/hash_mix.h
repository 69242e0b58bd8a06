#pragma once
// Building blocks for the memberwise hashes of the colour records: values are
// fed one after another into a running seed, so the order of fields matters.

#include <cstddef>
#include <functional>
#include <string_view>

namespace kelvo {

inline void hashMix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// 0 and -0 compare equal, so they must hash alike.
inline void hashMix(std::size_t& seed, double value) {
    hashMix(seed, std::hash<double>{}(value == 0.0 ? 0.0 : value));
}

inline void hashMix(std::size_t& seed, std::string_view text) {
    hashMix(seed, std::hash<std::string_view>{}(text));
}

}  // namespace kelvo
