#pragma once
// How full the start-up disk is, judged from its total and free bytes, with the
// one sentence the overview's disk bar shows for each level.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace kelvo {

class DiskLevel {
public:
    // Ordered by raw value: healthy is the least alarming, critical the most.
    enum Value : int { healthy = 0, filling = 1, low = 2, critical = 3 };

    constexpr DiskLevel(Value value) : value_(value) {}

    // The level of a volume with `total` bytes of which `available` are free.
    // Byte thresholds test `available` itself; only the used share clamps it to
    // `total`. A disk whose size reads zero is healthy.
    static DiskLevel of(std::uint64_t total, std::uint64_t available);

    // The level with that raw value (0 to 3); any other number makes none.
    static std::optional<DiskLevel> fromRawValue(int raw);

    constexpr int rawValue() const { return value_; }
    constexpr Value value() const { return value_; }

    // The level's fixed sentence.
    std::string_view message() const;

    friend constexpr bool operator==(DiskLevel a, DiskLevel b) { return a.value_ == b.value_; }
    friend constexpr std::strong_ordering operator<=>(DiskLevel a, DiskLevel b) {
        return a.rawValue() <=> b.rawValue();
    }

private:
    Value value_;
};

}  // namespace kelvo

template <>
struct std::hash<kelvo::DiskLevel> {
    std::size_t operator()(kelvo::DiskLevel level) const noexcept {
        return std::hash<int>{}(level.rawValue());
    }
};
