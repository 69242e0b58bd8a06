/*
 * Orders and cuts UTF-8 text with ICU. Comparison and sorting share one NFC key, so a letter
 * written composed or decomposed ranks the same; the sort builds each key once, while the pairwise
 * comparison builds two per call. Cutting follows character boundaries and does not normalise.
 */
#include "KelvoSecurity/plain_text_order.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>


namespace kelvo::security {

std::string plainTextKey(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::string out;
    // Without the normaliser the key is the text itself, so ordering still works but equivalent
    // spellings may differ.
    if (U_FAILURE(status)) {
        source.toUTF8String(out);
        return out;
    }
    icu::UnicodeString normal = nfc->normalize(source, status);
    (U_FAILURE(status) ? source : normal).toUTF8String(out);
    return out;
}

bool plainTextLess(std::string_view a, std::string_view b) { return plainTextKey(a) < plainTextKey(b); }

void sortPlainText(std::vector<std::string>& texts) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(texts.size());
    // std::move is only a cast here, so the key is built from the intact text before the pair
    // takes it over.
    for (std::string& t : texts) keyed.emplace_back(plainTextKey(t), std::move(t));
    // Compares keys alone, so texts with equal keys keep their incoming order.
    std::ranges::stable_sort(keyed, {}, &std::pair<std::string, std::string>::first);
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = std::move(keyed[i].second);
}

std::string firstCharacters(std::string_view text, std::size_t count) {
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::string out;
    if (U_FAILURE(status)) {
        u.tempSubString(0, static_cast<int32_t>(std::min<std::size_t>(count, INT32_MAX))).toUTF8String(out);
        return out;
    }
    it->setText(u);
    // Starts at 0, so a zero count or an empty text gives an empty result. With count 1, "e" plus
    // a combining accent is kept whole.
    int32_t end = it->first();
    for (std::size_t i = 0; i < count; ++i) {
        int32_t next = it->next();
        if (next == icu::BreakIterator::DONE) break;
        end = next;
    }
    u.tempSubString(0, end).toUTF8String(out);
    return out;
}

}  // namespace kelvo::security
