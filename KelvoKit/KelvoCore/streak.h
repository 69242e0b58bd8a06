#pragma once
// The person's current run of active days: unbroken, ending today or
// yesterday, walking back one calendar day at a time, with exactly one
// single missing day inside the run forgiven.

#include <unordered_set>

#include "KelvoKit/KelvoCore/calendar.h"
#include "KelvoKit/KelvoCore/date.h"
#include "KelvoKit/KelvoCore/date_components.h"
#include "KelvoKit/KelvoCore/export.h"

namespace kelvo::kit {

struct KELVOKIT_API Streak {
    // Days are compared by year, month and day in `calendar`; the forgiven
    // day is not counted, and a today without activity does not use it up.
    static int current(const std::unordered_set<DateComponents>& activityDays, Date today, const Calendar& calendar);
};

}  // namespace kelvo::kit
