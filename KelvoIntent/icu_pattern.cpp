#include "KelvoIntent/icu_pattern.h"

#include <algorithm>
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

bool IcuPattern::foundFrom(const icu::UnicodeString& text, int32_t from) const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern_->matcher(text, status));
    return U_SUCCESS(status) && from <= text.length() && m->find(from, status) && U_SUCCESS(status);
}

int32_t IcuPattern::earliestMatchEnd(const icu::UnicodeString& text) const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern_->matcher(text, status));
    if (U_FAILURE(status) || !m->find(status) || U_FAILURE(status)) return -1;
    int32_t best = m->end(status);
    int32_t start = m->start(status);
    if (U_FAILURE(status)) return -1;
    // A later match can end sooner only when it starts before the best end.
    while (start + 1 < best) {
        if (!m->find(start + 1, status) || U_FAILURE(status)) break;
        const int32_t next_start = m->start(status);
        const int32_t next_end = m->end(status);
        if (U_FAILURE(status) || next_start >= best) break;
        start = next_start;
        best = std::min(best, next_end);
    }
    return best;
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
