#pragma once
// Pieces of the tool's text layouts.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo::cli {

// A path or name as the text output shows it: utf8::one_line, the escape the
// app's rows show too.
std::string shown(std::string_view bytes);

// Fields padded with spaces to a width counted in characters (Unicode scalar
// values); a longer text is kept whole.
std::string pad_left(std::string_view text, std::size_t width);   // right-aligned
std::string pad_right(std::string_view text, std::size_t width);  // left-aligned

}  // namespace kelvo::cli
