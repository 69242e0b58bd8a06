#pragma once
// Memberwise hashing for the library's records: every field, in field order,
// fed into one running seed. An absent optional feeds a marker of its own, so
// absent and present-but-empty hash apart as they compare apart.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "engine/base/hash_mix.h"

namespace kelvo::kit {

template <class T>
std::size_t hashOf(const T& value) {
    return std::hash<T>{}(value);
}

template <class T>
std::size_t hashOf(const std::optional<T>& value) {
    return value ? hashOf(*value) ^ 0x5bd1e995ULL : 0x27d4eb2dULL;
}

template <class T>
std::size_t hashOf(const std::vector<T>& values) {
    std::size_t seed = values.size();
    for (const T& value : values) hash_mix(seed, hashOf(value));
    return seed;
}

template <class... Fields>
std::size_t hashFields(const Fields&... fields) {
    std::size_t seed = 0;
    (hash_mix(seed, hashOf(fields)), ...);
    return seed;
}

}  // namespace kelvo::kit
