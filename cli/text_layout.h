#pragma once
// Pieces of the tool's text layouts.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo::cli {

// A path or name as the text output shows it: invalid UTF-8 as U+FFFD, and
// control characters escaped ("\n", "\t", "\r", else "\xHH") so a file name
// cannot forge or hide lines of the output; a backslash is doubled, so a name
// holding a tab and one holding "\t" stay apart.
std::string shown(std::string_view bytes);

// Fields padded with spaces to a width counted in characters (Unicode scalar
// values); a longer text is kept whole.
std::string pad_left(std::string_view text, std::size_t width);   // right-aligned
std::string pad_right(std::string_view text, std::size_t width);  // left-aligned

}  // namespace kelvo::cli
