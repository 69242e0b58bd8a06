#pragma once
// User-perceived characters (extended grapheme clusters) of UTF-8 text, and
// the character classes the request reader judges them by.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/utf8.h>

namespace kelvo::intent {

// The characters of `text` in order, as views into it.
std::vector<std::string_view> graphemes(std::string_view text);

// The length in bytes of the first `count` characters of `text`, looking at
// no more than its first `byteLimit` bytes (at least `count`): a character
// that runs past them is left out, with all that follows.
std::size_t firstCharactersLength(std::string_view text, std::size_t count, std::size_t byteLimit);

// Judged on the character's first scalar: Alphabetic, or a numeric type.
bool isLetter(std::string_view character);
bool isNumber(std::string_view character);
// Unicode White_Space (spaces, tabs and line breaks).
bool isWhitespace(std::string_view character);

// Calls `fn(scalar, bytes)` for each Unicode scalar of `text` in order; a
// byte that is not valid UTF-8 comes as a negative scalar.
template <typename Fn>
void forEachScalar(std::string_view text, Fn fn) {
    auto bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        fn(c, text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
}

// `text` without whitespace and line breaks at either end.
std::string_view trimmed(std::string_view text);

// `text` without horizontal whitespace (space separators and the tab) at
// either end; line breaks stay.
std::string trimmedHorizontal(std::string_view text);

}  // namespace kelvo::intent
