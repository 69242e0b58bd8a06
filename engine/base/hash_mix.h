#pragma once
// The one building block of the project's memberwise hashes: values are fed
// one after another into a running seed, so the order of fields matters.
// Header-only, with no dependencies, so every library can use it.

#include <cstddef>
#include <functional>
#include <string_view>

namespace kelvo {

// Mixes `hash` into `seed`.
constexpr void hash_mix(std::size_t& seed, std::size_t hash) noexcept {
    seed ^= hash + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Mixes the hash of `value`; 0 and -0 compare equal, so they hash alike.
inline void hash_mix(std::size_t& seed, double value) noexcept {
    hash_mix(seed, std::hash<double>{}(value == 0.0 ? 0.0 : value));
}

// Mixes the hash of `text`.
inline void hash_mix(std::size_t& seed, std::string_view text) noexcept {
    hash_mix(seed, std::hash<std::string_view>{}(text));
}

}  // namespace kelvo
