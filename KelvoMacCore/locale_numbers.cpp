#include "KelvoMacCore/locale_numbers.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>

#include "KelvoMacCore/byte_amount.h"

namespace kelvo::maccore {

namespace {

namespace number = icu::number;

// The locale name the environment gives for numbers; empty when none is set.
std::string_view numberLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return {};
}

// "C", "POSIX", "C.UTF-8" and the like: the locale of no setting.
bool isPosixLocale(std::string_view name) {
    const std::string_view language = name.substr(0, name.find_first_of(".@"));
    return language.empty() || language == "C" || language == "POSIX";
}

icu::Locale numberLocale(std::string_view name) {
    if (isPosixLocale(name)) return icu::Locale::getUS();
    // Canonicalising drops the codeset ("de_DE.UTF-8") and turns "@euro"
    // modifiers into variants.
    return icu::Locale::createCanonical(std::string(name).c_str());
}

// This thread's formatters for the current locale, one per number of fraction
// digits. Built afresh when the locale setting changes; formatting with a kept
// formatter is far cheaper than building one per call.
class ThreadFormatters {
public:
    const number::LocalizedNumberFormatter& withFractionDigits(int fractionDigits) {
        const std::string_view name = numberLocaleName();
        if (!localeName_ || name != *localeName_) {
            localeName_ = std::string(name);
            locale_ = numberLocale(name);
            formatters_.clear();
        }
        auto found = formatters_.find(fractionDigits);
        if (found == formatters_.end()) {
            found = formatters_
                        .emplace(fractionDigits, number::NumberFormatter::withLocale(locale_).precision(
                                                     number::Precision::fixedFraction(fractionDigits)))
                        .first;
        }
        return found->second;
    }

private:
    std::optional<std::string> localeName_;  // none before the first call
    icu::Locale locale_;
    std::map<int, number::LocalizedNumberFormatter> formatters_;
};

ThreadFormatters& threadFormatters() {
    thread_local ThreadFormatters formatters;
    return formatters;
}

// The text of `formatted`, or `plain` when ICU failed (no locale data).
std::string textOr(number::FormattedNumber formatted, UErrorCode status, std::string plain) {
    std::string text;
    if (U_SUCCESS(status)) formatted.toString(status).toUTF8String(text);
    return U_SUCCESS(status) ? text : plain;
}

}  // namespace

std::string localeInteger(std::int64_t n) {
    UErrorCode status = U_ZERO_ERROR;
    auto formatted = threadFormatters().withFractionDigits(0).formatInt(n, status);
    return textOr(std::move(formatted), status, std::to_string(n));
}

std::string localeDecimal(std::uint64_t scaled, int fractionDigits) {
    const std::string plain = decimalText(scaled, fractionDigits);
    UErrorCode status = U_ZERO_ERROR;
    auto formatted = threadFormatters().withFractionDigits(fractionDigits).formatDecimal(
        icu::StringPiece(plain.data(), static_cast<std::int32_t>(plain.size())), status);
    return textOr(std::move(formatted), status, plain);
}

}  // namespace kelvo::maccore
