/*
 * Makes month keys from dates, text and coded forms, and writes them out as text, titles or coded
 * forms. Of the ways in, fromRawValue is the one that checks the month's range. title falls back
 * to rawValue when ICU reports an error.
 */
#include "KelvoKit/KelvoCore/month_key.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "KelvoKit/KelvoCore/dash_separated.h"
#include "KelvoKit/KelvoCore/icu_calendar.h"
#include "KelvoKit/KelvoCore/month_key_reading.h"

namespace kelvo::kit {

MonthKey MonthKey::of(Date date, const Calendar& calendar) {
    const DateComponents components = calendar.dateComponents(date);
    return MonthKey(components.year.value_or(1970), components.month.value_or(1));
}

std::optional<MonthKey> MonthKey::fromRawValue(std::string_view text) {
    const std::vector<std::string_view> pieces = dashSeparatedPieces(text);
    if (pieces.size() != 2) return std::nullopt;
    const auto year = decimalInteger(pieces[0]);
    const auto month = decimalInteger(pieces[1]);
    // With "2024-13" both pieces are integers, but 13 is out of range and the result is none.
    if (!year || !month || *month < 1 || *month > 12) return std::nullopt;
    return MonthKey(*year, *month);
}

std::string MonthKey::rawValue() const {
    char text[48];
    // A 64-bit number takes at most 20 characters, so two of them, the dash and the closing zero
    // need 42 of the 48.
    std::snprintf(text, sizeof text, "%04lld-%02lld", static_cast<long long>(year), static_cast<long long>(month));
    return text;
}

std::string MonthKey::title(const std::string& localeID) const {
    const Calendar calendar(Calendar::current().timeZoneID(), localeID);
    const Date first = calendar.date({year, month, 1}).value_or(kDistantPast);

    const icu::Locale locale(localeID.c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) return rawValue();
    // ICU calls do nothing once status holds a failure, so the check below covers both the pattern
    // and the formatter.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("MMMMyyyy"), status);
    icu::SimpleDateFormat formatter(pattern, locale, status);
    if (U_FAILURE(status)) return rawValue();
    icu::UnicodeString formatted;
    // The formatter prints in ICU's default zone; a midnight taken in a zone further east would
    // fall in the month before.
    formatter.format(toUDate(first.timeIntervalSince1970), formatted);
    std::string text;
    formatted.toUTF8String(text);
    return text;
}

CodedForm encode(const MonthKey& key) {
    CodedForm form = CodedForm::object();
    form["year"] = key.year;
    form["month"] = key.month;
    return form;
}

MonthKey readMonthKey(const CodedReader& in) { return MonthKey(in.integer("year"), in.integer("month")); }

template <>
std::expected<MonthKey, CodingError> decode<MonthKey>(const CodedForm& form) {
    return readCoded([&] { return readMonthKey(CodedReader(form, "")); });
}

}  // namespace kelvo::kit
