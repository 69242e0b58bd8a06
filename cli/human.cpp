#include "cli/human.h"

#include <array>
#include <cstdio>

namespace kelvo::cli {

// printf works on the exact binary value and resolves an exact tie to the even
// digit, which is the rule the layouts ask for.
std::string one_decimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string human(std::uint64_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + " B";
    static constexpr std::array<const char*, 4> kUnits = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1000.0;
    std::size_t unit = 0;
    while (value >= 1000.0 && unit + 1 < kUnits.size()) {
        value /= 1000.0;
        ++unit;
    }
    return one_decimal(value) + " " + kUnits[unit];
}

std::string seconds_text(std::uint64_t ms) { return one_decimal(static_cast<double>(ms) / 1000.0); }

}  // namespace kelvo::cli
