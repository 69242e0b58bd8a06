#pragma once
// A Gregorian calendar value: a time zone and a locale, in which dates become
// years, months and days. Backed by ICU; copies are independent and any
// thread may use one.

#include <optional>
#include <string>

#include "KelvoKit/KelvoCore/date.h"
#include "KelvoKit/KelvoCore/date_components.h"
#include "KelvoKit/KelvoCore/export.h"

namespace kelvo::kit {

class KELVOKIT_API Calendar {
public:
    // `timeZoneID` is an Olson name ("Europe/Berlin", "UTC"); an unknown one
    // falls back to GMT, as ICU does. `localeID` is an ICU locale ("en_US").
    Calendar(std::string timeZoneID, std::string localeID);

    // The process's time zone and locale (TZ, LANG), read once per call.
    static Calendar current();

    const std::string& timeZoneID() const { return timeZoneID_; }
    const std::string& localeID() const { return localeID_; }

    // Year, month (1-12) and day of `date` here; a component ICU cannot give
    // stays unset.
    DateComponents dateComponents(Date date) const;

    // The first moment of the day that holds `date`.
    Date startOfDay(Date date) const;

    // `date` moved by `days` calendar days (a day is 23 or 25 hours across a
    // clock change); none when ICU cannot step.
    std::optional<Date> addingDays(Date date, int days) const;

    // The start of the day the components name (unset year 1, month 1, day 1
    // ... as ICU fills them); none when ICU rejects them.
    std::optional<Date> date(const DateComponents& components) const;

    friend bool operator==(const Calendar&, const Calendar&) = default;

private:
    std::string timeZoneID_;
    std::string localeID_;
};

}  // namespace kelvo::kit
