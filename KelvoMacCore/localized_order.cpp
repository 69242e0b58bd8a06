/*
 * Orders two UTF-8 names with an ICU collator that is built once, when the order is constructed,
 * from ICU's default locale. When there is no collator, or a single comparison fails, the
 * lowercased names are compared instead.
 */
#include "KelvoMacCore/localized_order.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <cstring>

#include "KelvoMacCore/unicode_text.h"

namespace kelvo::maccore {

namespace {

std::unique_ptr<icu::Collator> caseInsensitiveCollator() {
    icu::Locale locale = icu::Locale::getDefault();
    if (std::strcmp(locale.getVariant(), "POSIX") == 0) locale = icu::Locale::getRoot();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    // A failure is not reported: the null pointer is kept, and operator() tests for it on each
    // call.
    if (U_FAILURE(status) || !collator) return nullptr;
    // Secondary strength: letters and accents count, case does not.
    collator->setStrength(icu::Collator::SECONDARY);
    return collator;
}

}  // namespace

LocalizedCaseInsensitiveOrder::LocalizedCaseInsensitiveOrder()
    : collator_(caseInsensitiveCollator()) {}

bool LocalizedCaseInsensitiveOrder::operator()(std::string_view a, std::string_view b) const {
    if (collator_) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = collator_->compareUTF8(
            icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
            icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
        // Names that differ only in case compare as equal, so "less" is false both ways round, as
        // sorting requires.
        if (U_SUCCESS(status)) return result == UCOL_LESS;
    }
    return lowercased(a) < lowercased(b);
}

}  // namespace kelvo::maccore
