/*
 * Turns a byte count into a short localized text in three steps: pick a unit and a scaled integer,
 * print that integer as a plain decimal, and let ICU put in the locale's digits and separators.
 * Between the steps the amount travels as a ByteAmount, a whole number plus the count of its
 * digits that stand after the point, so the rounding done here stays in integer arithmetic.
 */
#include "KelvoKit/KelvoCore/byte_text.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include "KelvoMacCore/byte_amount.h"

namespace kelvo::kit {

namespace {

constexpr int kTerabyteFractionDigits = 2;

std::uint64_t roundedHalfEven(std::uint64_t value, std::uint64_t divisor) {
    std::uint64_t quotient = value / divisor;
    const std::uint64_t twiceRemainder = 2 * (value % divisor);
    // A tie goes to the even neighbour: 2,500 / 1,000 gives 2, while 3,500 / 1,000 gives 4.
    if (twiceRemainder > divisor || (twiceRemainder == divisor && quotient % 2 == 1)) ++quotient;
    return quotient;
}

ByteAmount withoutTrailingZeros(ByteAmount amount) {
    while (amount.fractionDigits > 0 && amount.scaled % 10 == 0) {
        amount.scaled /= 10;
        --amount.fractionDigits;
    }
    return amount;
}

// The byte amount core's choice, kept within KB to TB: below a kilobyte the
// count is written in whole KB, beyond terabytes it stays in TB.
ByteAmount amountInAllowedUnits(std::uint64_t bytes) {
    const ByteAmount amount = byteAmount(bytes);
    if (amount.unit == ByteUnit::bytes) return {roundedHalfEven(bytes, 1'000), 0, ByteUnit::KB};
    if (amount.unit > ByteUnit::TB) {
        // 10^12 / 10^2 = 10^10 bytes, a hundredth of a terabyte. 1,500,000,000,000,000 bytes give
        // 150,000 hundredths, which lose both trailing zeros and read as 1500 with no fraction.
        const std::uint64_t divisor = powerOf(1'000, 4) / powerOf(10, kTerabyteFractionDigits);
        return withoutTrailingZeros({roundedHalfEven(bytes, divisor), kTerabyteFractionDigits, ByteUnit::TB});
    }
    return amount;
}

std::string localizedNumber(const ByteAmount& amount) {
    const std::string decimal = decimalText(amount.scaled, amount.fractionDigits);
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = icu::number::NumberFormatter::withLocale(icu::Locale::getDefault())
                               .precision(icu::number::Precision::fixedFraction(amount.fractionDigits))
                               .formatDecimal(icu::StringPiece(decimal), status);
    std::string text;
    formatted.toString(status).toUTF8String(text);
    // When ICU fails, the unlocalized decimal still gives a readable number.
    return U_SUCCESS(status) ? text : decimal;
}

}  // namespace

std::string ByteText::format(std::int64_t bytes) {
    if (bytes <= 0) return "0 KB";
    const ByteAmount amount = amountInAllowedUnits(static_cast<std::uint64_t>(bytes));
    return localizedNumber(amount) + " " + std::string(unitName(amount));
}

}  // namespace kelvo::kit
