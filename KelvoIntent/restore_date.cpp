#include "KelvoIntent/restore_date.h"

#include <memory>

#include <unicode/datefmt.h>
#include <unicode/locid.h>

#include "KelvoIntent/icu_pattern.h"

namespace kelvo::intent {

std::string restoreDate(std::int64_t secondsSince1970) {
    // Made per call: the locale and time zone are read when it is made.
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, icu::Locale::getDefault()));
    if (!format) return std::to_string(secondsSince1970);
    icu::UnicodeString text;
    format->format(static_cast<UDate>(secondsSince1970) * 1000.0, text);
    return toUtf8(text);
}

}  // namespace kelvo::intent
