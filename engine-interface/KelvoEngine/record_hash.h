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

namespace kelvo::client {

template <typename T>
concept Record = requires(const T& value) {
    value.fields();
};

inline void mix(std::size_t& seed, std::size_t hash) {
    seed ^= hash + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

template <typename T>
void hash_value(std::size_t& seed, const T& value);

template <typename T>
void hash_value(std::size_t& seed, const std::optional<T>& value) {
    mix(seed, value.has_value() ? 1 : 0);
    if (value) hash_value(seed, *value);
}

template <typename T>
void hash_value(std::size_t& seed, const std::vector<T>& list) {
    mix(seed, list.size());
    for (const T& element : list) hash_value(seed, element);
}

template <typename T>
void hash_value(std::size_t& seed, const T& value) {
    if constexpr (Record<T>) {
        std::apply([&](const auto&... field) { (hash_value(seed, field), ...); }, value.fields());
    } else {
        mix(seed, std::hash<T>{}(value));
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
