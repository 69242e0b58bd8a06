#pragma once
// One regular expression in ICU syntax, compiled once and then shared by
// every thread (a compiled pattern is read-only; each search makes its own
// matcher).

#include <memory>
#include <string>
#include <string_view>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace kelvo::intent {

class IcuPattern {
public:
    enum class Case { sensitive, insensitive };

    // `pattern` is one of this library's constants: a pattern that does not
    // compile is a programming error and aborts.
    explicit IcuPattern(std::string_view pattern, Case match_case = Case::sensitive);

    bool foundIn(const icu::UnicodeString& text) const;
    // Whether a match begins at or after `from` (a UTF-16 index); "\b" and
    // other look-behinds still see the text before `from`.
    bool foundFrom(const icu::UnicodeString& text, int32_t from) const;
    // The smallest end of any match (a UTF-16 index), or -1 when there is none.
    int32_t earliestMatchEnd(const icu::UnicodeString& text) const;
    // Every match replaced by `replacement` ("$1" refers to a group).
    icu::UnicodeString replaceAll(const icu::UnicodeString& text, const icu::UnicodeString& replacement) const;
    // The groups of a match of the whole text, or false.
    bool matchesWhole(const icu::UnicodeString& text, icu::UnicodeString* group1, icu::UnicodeString* group3) const;

private:
    std::unique_ptr<icu::RegexPattern> pattern_;
};

std::string toUtf8(const icu::UnicodeString& text);

}  // namespace kelvo::intent
