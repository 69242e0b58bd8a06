/*
 * Turns raw numbers and paths into the short texts shown to the user, and shares into cost steps.
 * Byte counts get their unit and rounding from byteAmount and their digits from the locale
 * helpers; the remaining functions are independent of one another.
 */
#include "KelvoMacCore/format.h"

#include <algorithm>
#include <limits>

#include "KelvoMacCore/byte_amount.h"
#include "KelvoMacCore/locale_numbers.h"
#include "KelvoMacCore/same_or_below.h"

namespace kelvo::format {

namespace {

constexpr std::string_view kZeroBytes = "0 KB";
constexpr std::string_view kUpToSign = "\u2264";
constexpr std::string_view kNoMoment = "\u2014";
constexpr std::int64_t kSecondsPerDay = 86'400;

// `now` − `moment` in whole days, cut toward zero; saturates instead of
// overflowing for moments at the ends of the range.
std::int64_t elapsedDays(std::int64_t moment, std::int64_t now) {
    std::int64_t elapsed = 0;
    // The builtin reports overflow instead of causing undefined behaviour; the sign of the true
    // difference then picks the end to saturate at.
    if (__builtin_sub_overflow(now, moment, &elapsed)) {
        elapsed = now > moment ? std::numeric_limits<std::int64_t>::max()
                               : std::numeric_limits<std::int64_t>::min();
    }
    return elapsed / kSecondsPerDay;
}

}  // namespace

std::string bytes(std::uint64_t n) {
    if (n == 0) return std::string(kZeroBytes);
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Counts above the signed 64-bit maximum are written as that maximum, about 9.22 EB.
    const ByteAmount amount = byteAmount(std::min(n, kLargest));
    std::string text = maccore::localeDecimal(amount.scaled, amount.fractionDigits);
    text += ' ';
    text += unitName(amount);
    return text;
}

std::string upTo(std::uint64_t n) {
    if (n == 0) return std::string(kZeroBytes);
    return std::string(kUpToSign) + bytes(n);
}

std::string count(std::int64_t n, std::string_view singular, std::string_view plural) {
    std::string text;
    // Only exactly 1 is singular; 0 and negative numbers take the plural.
    if (n == 1) {
        text = "1 ";
        text += singular;
        return text;
    }
    text = maccore::localeInteger(n);
    text += ' ';
    text += plural;
    return text;
}

std::string age(std::int64_t seconds, std::int64_t now) {
    if (seconds <= 0) return std::string(kNoMoment);
    const std::int64_t days = elapsedDays(seconds, now);
    // Days are elapsed 24-hour spans, so 23 hours ago is still "Today", and so is a moment in the
    // future.
    if (days <= 0) return "Today";
    if (days == 1) return "Yesterday";
    if (days < 30) return std::to_string(days) + " days ago";
    // A month counts as 30 days and a year as 365: 59 days is "1 month ago", 60 is "2 months ago",
    // 364 is "12 months ago".
    if (days < 60) return "1 month ago";
    if (days < 365) return std::to_string(days / 30) + " months ago";
    if (days < 730) return "1 year ago";
    return std::to_string(days / 365) + " years ago";
}

std::string path(std::string_view p, std::string_view home) {
    // Without a known home nothing is inside it: an empty home would otherwise
    // turn every absolute path into "~/...".
    if (home.empty()) return std::string(p);
    if (p == home) return "~";
    if (maccore::isSameOrBelow(p, home, '/')) {
        // With home "/home/u", "/home/u/docs" keeps its "/docs" and becomes "~/docs".
        return "~" + std::string(p.substr(home.size()));
    }
    return std::string(p);
}

int costStep(std::uint64_t part, std::uint64_t total) {
    // Avoids dividing by zero; an empty total gets the lowest step.
    if (total == 0) return 4;
    const double share = static_cast<double>(part) / static_cast<double>(total);
    // Limits are inclusive and tested from the largest down: 30 of 100 is step 2, 29 is step 3.
    if (share >= 0.6) return 1;
    if (share >= 0.3) return 2;
    if (share >= 0.1) return 3;
    return 4;
}

}  // namespace kelvo::format
