/*
 * Turns the difference between two times into a phrase through ICU: whole seconds first, then the
 * largest unit that fits, then a signed count of that unit. If ICU can't make the formatter or the
 * phrase, the result is an empty string.
 */
#include "KelvoMacApp/sidekick/relative_age.h"

#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <memory>

namespace kelvo::app {

namespace {
struct Unit {
    std::int64_t seconds;
    URelativeDateTimeUnit unit;
};
// Largest first; a month and a year counted as 30 and 365 days.
constexpr std::array kUnits{
    Unit{365 * 86400, UDAT_REL_UNIT_YEAR}, Unit{30 * 86400, UDAT_REL_UNIT_MONTH}, Unit{7 * 86400, UDAT_REL_UNIT_WEEK},
    Unit{86400, UDAT_REL_UNIT_DAY},        Unit{3600, UDAT_REL_UNIT_HOUR},        Unit{60, UDAT_REL_UNIT_MINUTE},
};

// Made once per thread: building one loads the locale's data.
icu::RelativeDateTimeFormatter* formatter() {
    thread_local std::unique_ptr<icu::RelativeDateTimeFormatter> made = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto formatter = std::make_unique<icu::RelativeDateTimeFormatter>(
            icu::Locale::getDefault(), nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
        // A failure is kept as null for the rest of the thread, so later calls there return empty
        // text without trying again.
        return U_SUCCESS(status) ? std::move(formatter) : nullptr;
    }();
    return made.get();
}
}  // namespace

QString relativeAge(std::chrono::system_clock::time_point then, std::chrono::system_clock::time_point now) {
    std::int64_t elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - then).count();
    std::int64_t magnitude = elapsed < 0 ? -elapsed : elapsed;
    Unit chosen{1, UDAT_REL_UNIT_SECOND};
    // For 90,000 seconds ago, a week (604,800) is too large and a day (86,400) fits; the whole
    // division gives 1 and the offset is -1, "yesterday" in English. Under 60 seconds nothing
    // matches and the unit stays seconds.
    for (const Unit& unit : kUnits) {
        if (magnitude >= unit.seconds) {
            chosen = unit;
            break;
        }
    }
    // Past times count back (a negative offset), future ones forward.
    double offset = double(magnitude / chosen.seconds) * (elapsed > 0 ? -1 : 1);
    icu::RelativeDateTimeFormatter* format = formatter();
    if (!format) return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    format->format(offset, chosen.unit, text, status);
    if (U_FAILURE(status)) return {};
    // Both string types hold UTF-16, so the units are copied as they are. The length is passed
    // because ICU's buffer need not end in a null.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace kelvo::app
