#pragma once
// A moment as the user's locale writes it, through ICU in its default locale
// and time zone, both read from the environment. A changed default locale or
// time zone takes effect at the next call.

#include <cstdint>
#include <string>

namespace kelvo::maccore {

// The date in the locale's medium ("Dec 16, 2026") or long ("December 16,
// 2026") style, then the short time: "Dec 16, 2026, 1:05 PM" and
// "December 16, 2026 at 1:05 PM" in US English.
enum class DateStyle { mediumDate, longDate };

// `secondsSince1970` written as above; the plain number when ICU has no
// formatter for the locale.
std::string localeDateTime(std::int64_t secondsSince1970, DateStyle style = DateStyle::mediumDate);

// The time of day only, in the locale's short ("10:42 AM") or medium
// ("10:42:13 AM") time style; the plain number when ICU has no formatter.
enum class TimeStyle { shortTime, mediumTime };
std::string localeTimeOfDay(std::int64_t secondsSince1970, TimeStyle style);

}  // namespace kelvo::maccore
