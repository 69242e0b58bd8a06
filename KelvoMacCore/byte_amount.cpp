/*
 * Picks a unit for a byte count, rounds the count to that unit's precision, moves up a unit if
 * rounding reached 1,000, then strips trailing zeros. The amount stays a scaled integer
 * throughout, and decimalText places the point only at the end.
 */
#include "KelvoMacCore/byte_amount.h"

namespace kelvo {

namespace {

// Both unit loops stop here, because 1000 to the power of 7 would overflow 64 bits.
constexpr int kLargestUnit = static_cast<int>(ByteUnit::EB);

constexpr int fractionDigitsFor(int unit) {
    if (unit <= static_cast<int>(ByteUnit::KB)) return 0;
    if (unit == static_cast<int>(ByteUnit::MB)) return 1;
    return 2;
}

// `bytes` in `unit` with that unit's fraction digits, rounded half to even.
std::uint64_t roundedIn(std::uint64_t bytes, int unit) {
    // The divisor is the size of the last digit kept: 100,000 for MB. So 1,250,000 bytes give 12
    // with an exact half left over, and the even 12 stays: 1.2 MB.
    const std::uint64_t divisor = powerOf(1000, unit) / powerOf(10, fractionDigitsFor(unit));
    std::uint64_t quotient = bytes / divisor;
    const std::uint64_t twiceRemainder = 2 * (bytes % divisor);
    if (twiceRemainder > divisor || (twiceRemainder == divisor && quotient % 2 == 1)) ++quotient;
    return quotient;
}

}  // namespace

ByteAmount byteAmount(std::uint64_t bytes) {
    int unit = 0;
    while (unit < kLargestUnit && bytes >= powerOf(1000, unit + 1)) ++unit;

    std::uint64_t scaled = roundedIn(bytes, unit);
    // 999,999 bytes round to 1,000 KB, so they are rounded again from the original count as 10
    // tenths of a MB.
    while (unit < kLargestUnit && scaled >= 1000 * powerOf(10, fractionDigitsFor(unit))) {
        ++unit;
        scaled = roundedIn(bytes, unit);
    }

    int digits = fractionDigitsFor(unit);
    while (digits > 0 && scaled % 10 == 0) {
        scaled /= 10;
        --digits;
    }
    return {scaled, digits, static_cast<ByteUnit>(unit)};
}

std::string_view unitName(const ByteAmount& amount) {
    switch (amount.unit) {
        case ByteUnit::bytes: return amount.scaled == 1 && amount.fractionDigits == 0 ? "byte" : "bytes";
        case ByteUnit::KB: return "KB";
        case ByteUnit::MB: return "MB";
        case ByteUnit::GB: return "GB";
        case ByteUnit::TB: return "TB";
        case ByteUnit::PB: return "PB";
        case ByteUnit::EB: return "EB";
    }
    return {};
}

std::string decimalText(std::uint64_t scaled, int fractionDigits) {
    std::string digits = std::to_string(scaled);
    if (fractionDigits <= 0) return digits;
    const auto fraction = static_cast<std::size_t>(fractionDigits);
    // Pads so that a digit stands before the point: {5, 2} becomes "005", then "0.05".
    if (digits.size() <= fraction) digits.insert(0, fraction + 1 - digits.size(), '0');
    digits.insert(digits.size() - fraction, 1, '.');
    return digits;
}

}  // namespace kelvo
