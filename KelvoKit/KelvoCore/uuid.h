#pragma once
// A 128-bit universally unique identifier. Its text is the canonical 36
// characters, upper-case hexadecimal in groups 8-4-4-4-12.

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "KelvoKit/KelvoCore/export.h"

namespace kelvo::kit {

class KELVOKIT_API UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    explicit UUID(const Bytes& bytes) : bytes_(bytes) {}

    // A fresh random (version 4) identifier.
    static UUID random();
    // Reads the canonical text in either case; none for anything else.
    static std::optional<UUID> parse(std::string_view text);

    std::string uuidString() const;
    const Bytes& bytes() const { return bytes_; }

    friend bool operator==(const UUID&, const UUID&) = default;
    friend auto operator<=>(const UUID&, const UUID&) = default;

private:
    Bytes bytes_;
};

}  // namespace kelvo::kit

template <>
struct std::hash<kelvo::kit::UUID> {
    std::size_t operator()(const kelvo::kit::UUID& id) const noexcept {
        const auto& b = id.bytes();
        return std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    }
};
