#pragma once
// Paths are byte strings; they become text only where a record or a message is
// made for the outside.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo::utf8 {

bool is_valid(std::string_view bytes);

// The length of the valid UTF-8 character that starts at `bytes[i]`, or 0 when
// none starts there. `i` must be less than the size.
std::size_t sequence_length(std::string_view bytes, std::size_t i);

// The bytes as UTF-8 text, every invalid sequence replaced by U+FFFD.
std::string lossy(std::string_view bytes);

// When `bytes` ends in the first bytes of a character that was cut short, the
// continuation bytes that make it a whole (valid) character; else nothing.
std::string completion_of_cut_tail(std::string_view bytes);

}  // namespace kelvo::utf8
