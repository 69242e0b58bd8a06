#include "KelvoIntent/graphemes.h"

#include <algorithm>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace kelvo::intent {

namespace {

bool plain_ascii(std::string_view text) {
    for (char c : text) {
        // A carriage return before a line feed is one character; leave it to ICU.
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\r') return false;
    }
    return true;
}

icu::BreakIterator* character_breaks() {
    // Opening a break iterator is costly, so each thread keeps one.
    thread_local std::unique_ptr<icu::BreakIterator> breaks = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(it) : nullptr;
    }();
    return breaks.get();
}

UChar32 first_scalar(std::string_view character) {
    if (character.empty()) return -1;
    UChar32 c = 0;
    int32_t i = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(character.data()), i, static_cast<int32_t>(character.size()), c);
    return c;
}

}  // namespace

std::vector<std::string_view> graphemes(std::string_view text) {
    std::vector<std::string_view> out;
    if (plain_ascii(text)) {
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) out.push_back(text.substr(i, 1));
        return out;
    }
    icu::BreakIterator* breaks = character_breaks();
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (!breaks || U_FAILURE(status)) {
        utext_close(ut);
        for (std::size_t i = 0; i < text.size(); ++i) out.push_back(text.substr(i, 1));
        return out;
    }
    breaks->setText(ut, status);
    int32_t start = breaks->first();
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
        out.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    }
    utext_close(ut);
    return out;
}

std::size_t firstCharactersLength(std::string_view text, std::size_t count, std::size_t byteLimit) {
    if (text.size() <= count) return text.size();
    // Plain ASCII up to and including the byte after the last character:
    // each byte is one character, and the next one starts a new character.
    const std::string_view ascii_window = text.substr(0, count + 1);
    if (plain_ascii(ascii_window)) return count;

    // The break iterator never sees past the window, so a character of
    // thousands of combining marks costs no more than the window.
    std::size_t window = std::min(text.size(), byteLimit);
    while (window < text.size() && window > 0 && U8_IS_TRAIL(static_cast<uint8_t>(text[window]))) --window;
    const bool whole = window == text.size();
    icu::BreakIterator* breaks = character_breaks();
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(window), &status);
    if (!breaks || U_FAILURE(status)) {
        utext_close(ut);
        std::size_t length = std::min(window, count);
        while (length > 0 && U8_IS_TRAIL(static_cast<uint8_t>(text[length]))) --length;
        return length;
    }
    breaks->setText(ut, status);
    // A break at the window's end is only a break when the window ends the
    // text; one before it is decided by the characters up to the next one,
    // which the window holds.
    std::size_t length = 0;
    std::size_t counted = 0;
    breaks->first();
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE && counted < count; end = breaks->next()) {
        if (!whole && static_cast<std::size_t>(end) == window) break;
        length = static_cast<std::size_t>(end);
        ++counted;
    }
    utext_close(ut);
    return length;
}

bool isLetter(std::string_view character) {
    const UChar32 c = first_scalar(character);
    return c >= 0 && u_hasBinaryProperty(c, UCHAR_ALPHABETIC);
}

bool isNumber(std::string_view character) {
    const UChar32 c = first_scalar(character);
    return c >= 0 && u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isWhitespace(std::string_view character) {
    const UChar32 c = first_scalar(character);
    return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
}

std::string_view trimmed(std::string_view text) {
    // Scalar by scalar from each end; a White_Space scalar never carries marks.
    auto bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t begin = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (begin < length) {
        int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
        begin = next;
    }
    int32_t end = length;
    while (end > begin) {
        int32_t prev = end;
        UChar32 c = 0;
        U8_PREV(bytes, begin, prev, c);
        if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
        end = prev;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::string trimmedHorizontal(std::string_view text) {
    const std::vector<std::string_view> chars = graphemes(text);
    auto horizontal = [](std::string_view ch) {
        if (ch == "\t") return true;
        const UChar32 c = first_scalar(ch);
        return c >= 0 && u_charType(c) == U_SPACE_SEPARATOR;
    };
    std::size_t first = 0;
    std::size_t last = chars.size();
    while (first < last && horizontal(chars[first])) ++first;
    while (last > first && horizontal(chars[last - 1])) --last;
    std::string out;
    for (std::size_t i = first; i < last; ++i) out.append(chars[i]);
    return out;
}

}  // namespace kelvo::intent
