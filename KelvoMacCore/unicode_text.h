#pragma once
// Unicode-aware text operations on UTF-8 names: lower-casing, counting and
// classifying user-perceived characters (grapheme clusters). Bytes that are not
// valid UTF-8 are kept by lower-casing and count as characters that are neither
// letters nor numbers.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo::maccore {

// Full Unicode lower-casing, independent of the user's locale.
std::string lowercased(std::string_view text);

// The number of user-perceived characters.
std::size_t characterCount(std::string_view text);

// True when every character is a letter or a number character (Unicode
// properties Alphabetic or a numeric type, judged on the character's first
// scalar), or one of the characters in `alsoAllowed` (ASCII only).
bool allLettersOrNumbers(std::string_view text, std::string_view alsoAllowed = {});

// `text` with every character that is not a letter or number character
// removed: spaces, punctuation and symbols go.
std::string lettersAndNumbers(std::string_view text);

}  // namespace kelvo::maccore
