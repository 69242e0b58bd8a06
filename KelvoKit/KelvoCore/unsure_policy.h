#pragma once
// How long an asset judged "unsure" stays out of sight, and when it is due
// for review again.

#include <string>

#include "KelvoKit/KelvoCore/date.h"
#include "KelvoKit/KelvoCore/decision_record.h"
#include "KelvoKit/KelvoCore/export.h"

namespace kelvo::kit {

struct KELVOKIT_API UnsurePolicy {
    static constexpr double defaultDelay = 1'209'600;  // 14 days, in seconds

    // An unsure decision made `at`, resurfacing `delay` seconds later (any
    // delay; a negative one is due at once).
    static DecisionRecord record(std::string assetID, Date at, double delay);

    // Only unsure decisions are ever due: at resurfaceAt (decidedAt when
    // absent) or later; the moment itself counts.
    static bool isDue(const DecisionRecord& record, Date now);
};

}  // namespace kelvo::kit
