/*
 * Folds characters that resemble Latin letters, and digits written for letters, to plain letters.
 * latinLookAlikes walks the text scalar by scalar and asks one shared LatinSkeletons, which finds
 * the letter by its ICU confusables skeleton and otherwise by compatibility normalization.
 * digitsAsLetters is a separate step on a single token and needs no table.
 */
#include "KelvoIntent/look_alikes.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include "KelvoIntent/graphemes.h"

namespace kelvo::intent {

namespace {

struct SpoofCheckerClose {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// The map is filled in the constructor and only read afterwards, which is what lets threads share
// one instance.
class LatinSkeletons {
public:
    LatinSkeletons() {
        UErrorCode status = U_ZERO_ERROR;
        checker_.reset(uspoof_open(&status));
        // Without a checker every skeleton is empty and the map holds a single entry, for "a". The
        // check at the top of letterFor keeps every character from turning into that letter.
        if (U_FAILURE(status)) checker_.reset();
        // Lower case first: "I" shares the skeleton of "l", which keeps "l".
        for (char c = 'a'; c <= 'z'; ++c) add(c, c);
        for (char c = 'A'; c <= 'Z'; ++c) add(c, static_cast<char>(c - 'A' + 'a'));
    }

    // The Latin letter `c` looks like, or nothing. The checker's skeleton is
    // safe to ask from several threads at once.
    std::optional<char> letterFor(UChar32 c) const {
        if (!checker_) return std::nullopt;
        const auto found = letters_.find(skeleton(icu::UnicodeString(c)));
        if (found != letters_.end()) return found->second;
        // The skeleton keeps compatibility forms such as full-width "ｄ";
        // their compatibility decomposition is the letter itself.
        UErrorCode status = U_ZERO_ERROR;
        // ICU owns this instance; it must not be deleted.
        const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
        if (U_FAILURE(status)) return std::nullopt;
        const icu::UnicodeString plain = nfkc->normalize(icu::UnicodeString(c), status);
        // A form that decomposes to several units, such as the ligature "ﬁ", is left alone, since
        // only one letter can be returned.
        if (U_FAILURE(status) || plain.length() != 1) return std::nullopt;
        const char16_t letter = plain.charAt(0);
        if (letter >= u'a' && letter <= u'z') return static_cast<char>(letter);
        if (letter >= u'A' && letter <= u'Z') return static_cast<char>(letter - u'A' + u'a');
        return std::nullopt;
    }

private:
    // emplace leaves an existing entry in place, so the letter added first keeps a shared
    // skeleton.
    void add(char shape, char letter) { letters_.emplace(skeleton(icu::UnicodeString(shape)), letter); }

    std::u16string skeleton(const icu::UnicodeString& text) const {
        if (!checker_) return {};
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString out;
        uspoof_getSkeletonUnicodeString(checker_.get(), 0, text, out, &status);
        if (U_FAILURE(status)) return {};
        return {out.getBuffer(), static_cast<std::size_t>(out.length())};
    }

    std::unique_ptr<USpoofChecker, SpoofCheckerClose> checker_;
    std::unordered_map<std::u16string, char> letters_;
};

const LatinSkeletons& latin_skeletons() {
    // Built once, on the first non-ASCII character; C++ makes this initialization thread-safe.
    static const LatinSkeletons skeletons;
    return skeletons;
}

}  // namespace

std::string latinLookAlikes(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(text);
    }
    std::string out;
    // Enough for the result: a replaced character took at least two bytes and its letter takes
    // one.
    out.reserve(text.size());
    forEachScalar(text, [&](UChar32 c, std::string_view bytes) {
        // ASCII and bytes that are not UTF-8 stay as they are.
        if (c >= 0x80) {
            if (const auto letter = latin_skeletons().letterFor(c)) {
                out += *letter;
                return;
            }
        }
        out.append(bytes);
    });
    return out;
}

std::string digitsAsLetters(std::string_view token) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // One letter is enough for all listed digits to change, so "10gb" becomes "logb"; an amount
    // has to be read from the token before this step.
    if (!std::any_of(token.begin(), token.end(), letter)) return std::string(token);
    std::string out(token);
    for (char& c : out) {
        switch (c) {
        case '0': c = 'o'; break;
        case '1': c = 'l'; break;
        case '3': c = 'e'; break;
        case '4': c = 'a'; break;
        case '5': c = 's'; break;
        case '7': c = 't'; break;
        default: break;
        }
    }
    return out;
}

}  // namespace kelvo::intent
