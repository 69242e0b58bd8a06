#include "KelvoMacCore/locale_date.h"

#include <unicode/datefmt.h>
#include <unicode/unistr.h>

#include <memory>

namespace kelvo::maccore {

std::string localeDateTime(std::int64_t secondsSince1970) {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort));
    if (!format) return std::to_string(secondsSince1970);
    icu::UnicodeString text;
    format->format(static_cast<UDate>(secondsSince1970) * 1000.0, text);
    std::string out;
    return text.toUTF8String(out);
}

std::string localeTimeOfDay(std::int64_t secondsSince1970, TimeStyle style) {
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createTimeInstance(
        style == TimeStyle::shortTime ? icu::DateFormat::kShort : icu::DateFormat::kMedium));
    if (!format) return std::to_string(secondsSince1970);
    icu::UnicodeString text;
    format->format(static_cast<UDate>(secondsSince1970) * 1000.0, text);
    std::string out;
    return text.toUTF8String(out);
}

}  // namespace kelvo::maccore

namespace kelvo::maccore {

std::string localeTime(std::int64_t secondsSince1970) {
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort));
    if (!format) return std::to_string(secondsSince1970);
    icu::UnicodeString text;
    format->format(static_cast<UDate>(secondsSince1970) * 1000.0, text);
    std::string out;
    return text.toUTF8String(out);
}

}  // namespace kelvo::maccore
