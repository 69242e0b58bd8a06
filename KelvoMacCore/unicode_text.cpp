/*
 * Splits UTF-8 text into user-perceived characters and lower-cases it, with ICU doing the Unicode
 * work. Counting, classifying and filtering each pass a lambda to forEachCharacter, which hands it
 * byte slices of the caller's text in order. The classifying and filtering lambdas then judge a
 * slice by its first scalar. Lower-casing doesn't split: it maps the whole string through one
 * shared case map. ASCII text has a shortcut on both paths, except that a carriage return still
 * needs the break iterator.
 */
#include "KelvoMacCore/unicode_text.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/ucasemap.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace kelvo::maccore {

namespace {

// ASCII without a carriage return is one character per byte (CR LF would be a
// single character), which spares the break iterator for the common case.
bool isSimpleAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; });
}

bool isLetterOrNumber(UChar32 c) {
    // U8_NEXT reports malformed bytes as a negative value, which is no code point to look up.
    if (c < 0) return false;
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

UChar32 firstScalar(std::string_view character) {
    std::int32_t offset = 0;
    UChar32 c = 0;
    // Reads one scalar and ignores the rest: for "e" followed by a combining accent, offset goes
    // from 0 to 1 and the result is "e".
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(character.data()), offset,
            static_cast<std::int32_t>(character.size()), c);
    return c;
}

// The language-neutral case map, opened once; null when ICU cannot open it.
// Lower-casing only reads the map, so every thread may share it.
const UCaseMap* rootCaseMap() {
    // A function-local static is initialised once, even when several threads arrive together.
    static const std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> caseMap = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCaseMap* map = ucasemap_open("", U_FOLD_CASE_DEFAULT, &status);
        if (U_FAILURE(status)) {
            ucasemap_close(map);
            map = nullptr;
        }
        return std::unique_ptr<UCaseMap, decltype(&ucasemap_close)>(map, &ucasemap_close);
    }();
    return caseMap.get();
}

// Calls `visit` with each character of `text`, in order.
template <typename Visit>
void forEachCharacter(std::string_view text, Visit visit) {
    if (isSimpleAscii(text)) {
        for (std::size_t i = 0; i < text.size(); ++i) visit(text.substr(i, 1));
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // If creating the iterator failed, this call sees the failed status and returns null, so the
    // one check below covers both steps.
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
    if (U_FAILURE(status) || !characters) {
        // Without ICU's break data, fall back to one character per scalar.
        utext_close(utext);
        std::int32_t offset = 0;
        const auto length = static_cast<std::int32_t>(text.size());
        while (offset < length) {
            const std::int32_t start = offset;
            UChar32 c = 0;
            // Moves offset forward by at least one byte even on malformed input, so the loop ends.
            U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), offset, length, c);
            visit(text.substr(start, offset - start));
        }
        return;
    }
    characters->setText(utext, status);
    std::int32_t start = characters->first();
    // Boundaries over a UTF-8 UText are byte offsets, so they can cut the view directly. Each end
    // becomes the next start, which leaves no gap between characters.
    for (std::int32_t end = characters->next(); end != icu::BreakIterator::DONE;
         start = end, end = characters->next()) {
        visit(text.substr(start, end - start));
    }
    utext_close(utext);
}

}  // namespace

std::string lowercased(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string lower(text);
        for (char& c : lower) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return lower;
    }
    const UCaseMap* caseMap = rootCaseMap();
    if (!caseMap) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const auto length = static_cast<std::int32_t>(text.size());
    std::string lower(text.size() + 16, '\0');
    std::int32_t needed = ucasemap_utf8ToLower(caseMap, lower.data(), static_cast<std::int32_t>(lower.size()),
                                               text.data(), length, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // ICU functions return at once when given a failed status, so it must be cleared before
        // the second call. By now needed holds the full length.
        status = U_ZERO_ERROR;
        lower.assign(static_cast<std::size_t>(needed), '\0');
        needed = ucasemap_utf8ToLower(caseMap, lower.data(), needed, text.data(), length, &status);
    }
    if (U_FAILURE(status)) return std::string(text);
    lower.resize(static_cast<std::size_t>(needed));
    return lower;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    forEachCharacter(text, [&](std::string_view) { ++count; });
    return count;
}

bool allLettersOrNumbers(std::string_view text, std::string_view alsoAllowed) {
    bool all = true;
    forEachCharacter(text, [&](std::string_view character) {
        // The walk can't be stopped from in here, so characters after the first mismatch are
        // passed over. Empty text visits nothing and gives true.
        if (!all) return;
        // Compares one-byte characters only, so "-" joined with a combining mark doesn't count as
        // an allowed "-".
        if (character.size() == 1 && alsoAllowed.find(character[0]) != std::string_view::npos) return;
        all = isLetterOrNumber(firstScalar(character));
    });
    return all;
}

std::string lettersAndNumbers(std::string_view text) {
    std::string kept;
    forEachCharacter(text, [&](std::string_view character) {
        if (isLetterOrNumber(firstScalar(character))) kept += character;
    });
    return kept;
}

}  // namespace kelvo::maccore
