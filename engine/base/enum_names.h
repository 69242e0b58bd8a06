#pragma once
// One table per enum of its stored names: the name of a value and the value
// of a name both come from it, so they cannot drift apart. Plain C++, for
// every library and the app.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace kelvo {

template <typename Enum, std::size_t Count>
using EnumNames = std::array<std::pair<Enum, std::string_view>, Count>;

// The name of `value`; empty when the table lacks it.
template <typename Enum, std::size_t Count>
constexpr std::string_view enumName(const EnumNames<Enum, Count>& names, Enum value) {
    for (const auto& [each, name] : names)
        if (each == value) return name;
    return {};
}

// The value named `name`; absent for an unknown name.
template <typename Enum, std::size_t Count>
constexpr std::optional<Enum> enumFromName(const EnumNames<Enum, Count>& names, std::string_view name) {
    for (const auto& [value, each] : names)
        if (each == name) return value;
    return std::nullopt;
}

}  // namespace kelvo
