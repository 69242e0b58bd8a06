/*
 * Writes a day as zero-padded text and reads it back by collecting the numbers between dashes.
 */
#include "KelvoKit/KelvoStore/day_key.h"

#include <cstdio>
#include <vector>

#include "KelvoKit/KelvoCore/dash_separated.h"

namespace kelvo::kit::day_key {

std::string format(const DateComponents& day) {
    // Three 64-bit numbers of at most 20 characters, two dashes and the terminator need 63 bytes.
    char text[80];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(day.year.value_or(0)),
                  static_cast<long long>(day.month.value_or(0)), static_cast<long long>(day.day.value_or(0)));
    return text;
}

std::optional<DateComponents> parse(std::string_view text) {
    std::vector<std::int64_t> numbers;
    for (const std::string_view piece : dashSeparatedPieces(text)) {
        if (const auto number = decimalInteger(piece)) numbers.push_back(*number);
    }
    // Counted after dropping, so "2024-03-x" gives none. Ranges are not checked: "2024-13-40" is
    // accepted.
    if (numbers.size() != 3) return std::nullopt;
    return DateComponents{numbers[0], numbers[1], numbers[2]};
}

}  // namespace kelvo::kit::day_key
