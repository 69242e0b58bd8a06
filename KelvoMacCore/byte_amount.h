#pragma once
// The number and unit a byte count is written with, file style: decimal
// multiples (1 KB = 1,000 bytes), adaptive precision (no fraction digits for
// bytes and KB, one for MB, two for GB and larger) and trailing zeros dropped.
// Pure integer arithmetic, so the rounding is exact; writing the number in the
// user's locale is the formatters' job.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo {

enum class ByteUnit { bytes, KB, MB, GB, TB, PB, EB };

struct ByteAmount {
    // The rounded amount in `unit`, times 10 to the power of `fractionDigits`:
    // 1.23 GB is {123, 2, GB}.
    std::uint64_t scaled = 0;
    int fractionDigits = 0;
    ByteUnit unit = ByteUnit::bytes;

    bool operator==(const ByteAmount&) const = default;
};

// `base` to the power of `exponent` (1 for an exponent of 0 or less); the
// caller keeps the result within 64 bits.
constexpr std::uint64_t powerOf(std::uint64_t base, int exponent) {
    std::uint64_t result = 1;
    for (int i = 0; i < exponent; ++i) result *= base;
    return result;
}

// The amount for `bytes`. The unit is the largest whose size `bytes` reaches;
// when rounding makes the amount 1,000 of a unit it moves up to the next one
// (999,999 bytes are 1 MB). Rounding is half to even, as number formatters do.
ByteAmount byteAmount(std::uint64_t bytes);

// The unit's name: "KB", "MB", ...; for bytes, "byte" for exactly one.
std::string_view unitName(const ByteAmount& amount);

// `scaled` / 10^`fractionDigits` as plain ASCII decimal text, exact:
// {12345, 2} is "123.45", {5, 2} is "0.05".
std::string decimalText(std::uint64_t scaled, int fractionDigits);

}  // namespace kelvo
