#pragma once
// The text functions requests, questions and proposals are worded with.
// Pure; any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::intent::IntentText {

// One line of at most `limit` user-perceived characters: control and line
// break characters become spaces, runs of whitespace one space, ends trimmed;
// a longer text is cut to `limit` - 1 characters and "…".
std::string display(std::string_view text, int limit);

// Decimal gigabytes as "250 MB" below 1, "10 GB" when whole, else "2.5 GB".
// Any finite amount, however large, is written in full.
std::string gigabytes(double value);

// Exactly the Mac core's format::upTo: "0 KB", else "≤" and the byte count.
std::string size(std::uint64_t bytes);

// Exactly the Mac core's format::count: "1 item", "0 items", "1,234 items".
std::string count(std::int64_t n, std::string_view singular, std::string_view plural);

// "nothing", "a", "a and b", "a, b and c", "a, b and 3 more".
std::string list(const std::vector<std::string>& names);

}  // namespace kelvo::intent::IntentText
