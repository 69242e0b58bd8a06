#include "KelvoIntent/icu_pattern.h"

#include <cstdio>
#include <cstdlib>

namespace kelvo::intent {

IcuPattern::IcuPattern(std::string_view pattern, Case match_case) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse_error{};
    const uint32_t flags = match_case == Case::insensitive ? UREGEX_CASE_INSENSITIVE : 0;
    pattern_.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), flags, parse_error, status));
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "bad built-in pattern %.*s: %s\n", static_cast<int>(pattern.size()), pattern.data(),
                     u_errorName(status));
        std::abort();
    }
}

bool IcuPattern::foundIn(const icu::UnicodeString& text) const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern_->matcher(text, status));
    return U_SUCCESS(status) && m->find(status) && U_SUCCESS(status);
}

icu::UnicodeString IcuPattern::replaceAll(const icu::UnicodeString& text, const icu::UnicodeString& replacement) const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern_->matcher(text, status));
    if (U_FAILURE(status)) return text;
    icu::UnicodeString out = m->replaceAll(replacement, status);
    return U_SUCCESS(status) ? out : text;
}

bool IcuPattern::matchesWhole(const icu::UnicodeString& text, icu::UnicodeString* group1,
                              icu::UnicodeString* group3) const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern_->matcher(text, status));
    if (U_FAILURE(status) || !m->matches(status) || U_FAILURE(status)) return false;
    if (group1) *group1 = m->group(1, status);
    if (group3) *group3 = m->group(3, status);
    return U_SUCCESS(status);
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace kelvo::intent
