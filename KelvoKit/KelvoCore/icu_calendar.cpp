/*
 * Keeps one ICU calendar per thread and rebuilds it when the zone or locale asked for differs from
 * the cached pair.
 */
#include "KelvoKit/KelvoCore/icu_calendar.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

#include "KelvoKit/KelvoCore/calendar.h"

namespace kelvo::kit {

namespace {

struct CachedCalendar {
    std::string timeZoneID;
    std::string localeID;
    std::unique_ptr<icu::Calendar> calendar;
};

}  // namespace

icu::Calendar* icuCalendarFor(const Calendar& calendar) {
    thread_local CachedCalendar cached;
    if (cached.calendar && cached.timeZoneID == calendar.timeZoneID() &&
        cached.localeID == calendar.localeID()) {
        return cached.calendar.get();
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone* zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZoneID()));
    // The calendar takes ownership of zone, so zone must not be deleted here.
    auto made = std::make_unique<icu::GregorianCalendar>(zone, icu::Locale(calendar.localeID().c_str()), status);
    // The cache is assigned only after this test, so a failure leaves the previous calendar in
    // place.
    if (U_FAILURE(status)) return nullptr;
    cached = CachedCalendar{calendar.timeZoneID(), calendar.localeID(), std::move(made)};
    return cached.calendar.get();
}

}  // namespace kelvo::kit
