#pragma once
// User-perceived characters (extended grapheme clusters) of UTF-8 text, and
// the character classes the request reader judges them by.

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::intent {

// The characters of `text` in order, as views into it.
std::vector<std::string_view> graphemes(std::string_view text);

// Judged on the character's first scalar: Alphabetic, or a numeric type.
bool isLetter(std::string_view character);
bool isNumber(std::string_view character);
// Unicode White_Space (spaces, tabs and line breaks).
bool isWhitespace(std::string_view character);

// `text` without whitespace and line breaks at either end.
std::string_view trimmed(std::string_view text);

// `text` without horizontal whitespace (space separators and the tab) at
// either end; line breaks stay.
std::string trimmedHorizontal(std::string_view text);

}  // namespace kelvo::intent
