#include "KelvoKit/KelvoStore/day_key.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace kelvo::kit::day_key {

namespace {

// An optional sign and one or more ASCII digits, within 64 bits.
std::optional<std::int64_t> decimal(std::string_view piece) {
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc() || end != piece.data() + piece.size() || piece.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::string format(const DateComponents& day) {
    char text[80];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(day.year.value_or(0)),
                  static_cast<long long>(day.month.value_or(0)), static_cast<long long>(day.day.value_or(0)));
    return text;
}

std::optional<DateComponents> parse(std::string_view text) {
    std::vector<std::int64_t> numbers;
    while (!text.empty()) {
        const std::size_t dash = text.find('-');
        const std::string_view piece = text.substr(0, dash);
        if (const auto number = decimal(piece)) numbers.push_back(*number);
        if (dash == std::string_view::npos) break;
        text.remove_prefix(dash + 1);
    }
    if (numbers.size() != 3) return std::nullopt;
    return DateComponents{numbers[0], numbers[1], numbers[2]};
}

}  // namespace kelvo::kit::day_key
