#pragma once
// The ICU calendar behind a Calendar value. ICU calendars are costly to make
// and not safe to share, so each thread keeps the one it used last and reuses
// it while the time zone and locale stay the same.

#include <unicode/calendar.h>

#include <string>

namespace kelvo::kit {

class Calendar;

// A ready calendar for `calendar`'s zone and locale, owned by this thread and
// good until its next call; none when ICU cannot make one.
icu::Calendar* icuCalendarFor(const Calendar& calendar);

// A Date as ICU milliseconds and back.
inline UDate toUDate(double secondsSince1970) { return secondsSince1970 * 1000.0; }
inline double fromUDate(UDate millis) { return millis / 1000.0; }

}  // namespace kelvo::kit
