/*
 * Walks ICU's grapheme cluster breaks over UTF-8 text to find the byte where the first `count`
 * characters end, then copies up to there.
 */
#include "KelvoMCP/characters.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <memory>

namespace kelvo::mcp {

std::string firstCharacters(std::string_view text, std::size_t count) {
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    std::unique_ptr<UText, decltype(&utext_close)> ownedText(utext, &utext_close);
    UBreakIterator* breaks = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> ownedBreaks(breaks, &ubrk_close);
    if (U_FAILURE(status)) return std::string(text.substr(0, count));
    ubrk_setUText(breaks, utext, &status);
    if (U_FAILURE(status)) return std::string(text.substr(0, count));
    // With a UTF-8 UText the break positions are byte offsets.
    int32_t end = ubrk_first(breaks);
    // "e" with a combining acute accent takes 3 bytes but is one character: count 1 gives end = 3.
    // Count 0 skips the loop and gives an empty text.
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t next = ubrk_next(breaks);
        if (next == UBRK_DONE) return std::string(text);
        end = next;
    }
    return std::string(text.substr(0, static_cast<std::size_t>(end)));
}

}  // namespace kelvo::mcp
