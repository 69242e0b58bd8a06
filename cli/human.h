#pragma once
// The tool's size and number texts: decimal units (1 KB = 1000 bytes).

#include <cstdint>
#include <string>

namespace kelvo::cli {

// "0 B", "999 B", "1.0 KB", "1000.0 KB" (999,999 bytes), "2500.0 TB".
std::string human(std::uint64_t bytes);

// A number with exactly one decimal, the nearest value, an exact tie going to
// the even digit: 1.25 -> "1.2", 1.75 -> "1.8" (ties of the exact binary value).
std::string one_decimal(double value);

// Milliseconds as seconds with one decimal: 1234 -> "1.2".
std::string seconds_text(std::uint64_t ms);

}  // namespace kelvo::cli
