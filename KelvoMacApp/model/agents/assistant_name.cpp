/*
 * Folds a given name to the letters a reader would see, turns that into a confusables skeleton
 * with ICU and compares it with the skeleton of the assistant's own name. The order matters: case
 * and accents go first because the skeleton alone keeps differences of case. The checker and the
 * assistant's skeleton are made once and then only read.
 */
#include "KelvoMacApp/model/agents/assistant_name.h"

#include <memory>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

namespace kelvo::app {

namespace {

constexpr std::string_view kAssistantName = "Sidekick";

struct SpoofCheckerClose {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

bool unseen(UChar32 c) {
    const auto category = u_charType(c);
    return category == U_FORMAT_CHAR || category == U_CONTROL_CHAR || category == U_NON_SPACING_MARK ||
           category == U_ENCLOSING_MARK || category == U_COMBINING_SPACING_MARK ||
           u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// Case and compatibility forms folded, then decomposed so that an accent
// made as one character drops like a combining one; what does not show
// dropped and white space at the ends trimmed.
icu::UnicodeString visibleFolded(std::string_view text) {
    // For example "Ｓídekick" folds to "sídekick", the accented letter splits into "i" and a
    // combining acute, and "sidekick" is what remains.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    const icu::Normalizer2* decompose = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return {};
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    const icu::UnicodeString folded = decompose->normalize(fold->normalize(source, status), status);
    if (U_FAILURE(status)) return {};
    icu::UnicodeString kept;
    // Steps by code point, since a character outside the basic plane takes two UTF-16 units that
    // have to be judged together.
    for (int32_t i = 0; i < folded.length(); i = folded.moveIndex32(i, 1)) {
        const UChar32 c = folded.char32At(i);
        if (!unseen(c)) kept.append(c);
    }
    // Trimmed only after the drop, so a blank hidden behind an invisible character at the end
    // still counts as an outer one.
    int32_t start = 0;
    int32_t end = kept.length();
    while (start < end && u_isUWhiteSpace(kept.char32At(start))) start = kept.moveIndex32(start, 1);
    while (end > start && u_isUWhiteSpace(kept.char32At(kept.moveIndex32(end, -1)))) end = kept.moveIndex32(end, -1);
    return icu::UnicodeString(kept, start, end - start);
}

class Skeletons {
public:
    Skeletons() {
        UErrorCode status = U_ZERO_ERROR;
        checker_.reset(uspoof_open(&status));
        if (U_FAILURE(status)) checker_.reset();
        // Runs after the checker is set, because skeleton gives an empty string without one.
        assistant_ = skeleton(visibleFolded(kAssistantName));
    }

    // Without a checker only the folded spelling itself matches.
    bool readsAsAssistant(std::string_view given) const {
        const icu::UnicodeString folded = visibleFolded(given);
        if (!checker_) return folded == visibleFolded(kAssistantName);
        return !folded.isEmpty() && skeleton(folded) == assistant_;
    }

private:
    icu::UnicodeString skeleton(const icu::UnicodeString& text) const {
        icu::UnicodeString out;
        if (!checker_) return out;
        UErrorCode status = U_ZERO_ERROR;
        // The skeleton is safe to ask from several threads at once.
        uspoof_getSkeletonUnicodeString(checker_.get(), 0, text, out, &status);
        if (U_FAILURE(status)) return {};
        return out;
    }

    std::unique_ptr<USpoofChecker, SpoofCheckerClose> checker_;
    icu::UnicodeString assistant_;
};

}  // namespace

bool readsAsAssistantName(std::string_view given) {
    // Built at the first call; C++ makes concurrent first callers wait until it is ready.
    static const Skeletons skeletons;
    return skeletons.readsAsAssistant(given);
}

}  // namespace kelvo::app
