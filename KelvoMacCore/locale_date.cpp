#include "KelvoMacCore/locale_date.h"

#include <unicode/datefmt.h>
#include <unicode/unistr.h>

#include <memory>

namespace kelvo::maccore {

namespace {
std::string written(std::unique_ptr<icu::DateFormat> format, std::int64_t secondsSince1970) {
    if (!format) return std::to_string(secondsSince1970);
    icu::UnicodeString text;
    format->format(static_cast<UDate>(secondsSince1970) * 1000.0, text);
    std::string out;
    return text.toUTF8String(out);
}
}  // namespace

std::string localeDateTime(std::int64_t secondsSince1970, DateStyle style) {
    const auto dateStyle = style == DateStyle::longDate ? icu::DateFormat::kLong : icu::DateFormat::kMedium;
    return written(std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateTimeInstance(dateStyle, icu::DateFormat::kShort)),
                   secondsSince1970);
}

std::string localeTimeOfDay(std::int64_t secondsSince1970, TimeStyle style) {
    const auto timeStyle = style == TimeStyle::shortTime ? icu::DateFormat::kShort : icu::DateFormat::kMedium;
    return written(std::unique_ptr<icu::DateFormat>(icu::DateFormat::createTimeInstance(timeStyle)), secondsSince1970);
}

}  // namespace kelvo::maccore
