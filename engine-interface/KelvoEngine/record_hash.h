#pragma once
// Hashing of the interface's plain values, agreeing with their equality: every
// field in declared order, with the presence of each optional and the length
// of each list taking part. A record lists its fields with fields().

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/base/hash_mix.h"

namespace kelvo::client {

template <typename T>
concept Record = requires(const T& value) {
    value.fields();
};

template <typename T>
void hash_value(std::size_t& seed, const T& value);

template <typename T>
void hash_value(std::size_t& seed, const std::optional<T>& value) {
    hash_mix(seed, std::size_t{value.has_value()});
    if (value) hash_value(seed, *value);
}

template <typename T>
void hash_value(std::size_t& seed, const std::vector<T>& list) {
    hash_mix(seed, list.size());
    for (const T& element : list) hash_value(seed, element);
}

template <typename T>
void hash_value(std::size_t& seed, const T& value) {
    if constexpr (Record<T>) {
        std::apply([&](const auto&... field) { (hash_value(seed, field), ...); }, value.fields());
    } else {
        hash_mix(seed, std::hash<T>{}(value));
    }
}

template <Record T>
struct RecordHash {
    std::size_t operator()(const T& value) const {
        std::size_t seed = 0;
        hash_value(seed, value);
        return seed;
    }
};

}  // namespace kelvo::client
