/*
 * Converts between time points and calendar days through an ICU calendar that icuCalendarFor
 * supplies for this value's zone and locale. The methods don't release that calendar, and each one
 * loads it with its own time or fields before reading, so nothing may rely on what an earlier call
 * left in it. ICU failures come back as unset components, an empty optional or, in startOfDay, the
 * date passed in.
 */
#include "KelvoKit/KelvoCore/calendar.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "KelvoKit/KelvoCore/icu_calendar.h"

namespace kelvo::kit {

namespace {

// `offset` shifts ICU's numbering to ours: ICU counts months from 0, so March is read as 2 and
// returned as 3.
std::optional<std::int64_t> field(icu::Calendar& cal, UCalendarDateFields which, int offset = 0) {
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t value = cal.get(which, status);
    if (U_FAILURE(status)) return std::nullopt;
    return static_cast<std::int64_t>(value) + offset;
}

}  // namespace

Calendar::Calendar(std::string timeZoneID, std::string localeID)
    : timeZoneID_(std::move(timeZoneID)), localeID_(std::move(localeID)) {}

Calendar Calendar::current() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone->getID(id);
    std::string zoneID;
    id.toUTF8String(zoneID);
    return Calendar(zoneID, icu::Locale::getDefault().getName());
}

DateComponents Calendar::dateComponents(Date date) const {
    icu::Calendar* cal = icuCalendarFor(*this);
    if (cal == nullptr) return {};
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(date.timeIntervalSince1970), status);
    if (U_FAILURE(status)) return {};
    // The extended year counts through zero (1 BC is 0), so it survives the
    // trip back through date(from:).
    return {field(*cal, UCAL_EXTENDED_YEAR), field(*cal, UCAL_MONTH, 1), field(*cal, UCAL_DATE)};
}

Date Calendar::startOfDay(Date date) const {
    const DateComponents day = dateComponents(date);
    // Rebuilding from year, month and day alone drops the time of day.
    return this->date(day).value_or(date);
}

std::optional<Date> Calendar::addingDays(Date date, int days) const {
    icu::Calendar* cal = icuCalendarFor(*this);
    if (cal == nullptr) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(date.timeIntervalSince1970), status);
    // Stepping the date field keeps the local time of day over a clock change, which adding 86,400
    // seconds per day would not. ICU calls do nothing once `status` holds a failure, so one check
    // after the last call covers all three.
    cal->add(UCAL_DATE, days, status);
    const UDate moved = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date{fromUDate(moved)};
}

std::optional<Date> Calendar::date(const DateComponents& components) const {
    icu::Calendar* cal = icuCalendarFor(*this);
    if (cal == nullptr) return std::nullopt;
    // Without this, the hour, minute and other fields of an earlier use would leak into the
    // result.
    cal->clear();
    cal->set(UCAL_EXTENDED_YEAR, static_cast<std::int32_t>(components.year.value_or(1)));
    cal->set(UCAL_MONTH, static_cast<std::int32_t>(components.month.value_or(1) - 1));
    cal->set(UCAL_DATE, static_cast<std::int32_t>(components.day.value_or(1)));
    UErrorCode status = U_ZERO_ERROR;
    // set() only stores the fields; the time is computed here, so this is where bad ones are
    // reported.
    const UDate made = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date{fromUDate(made)};
}

}  // namespace kelvo::kit
