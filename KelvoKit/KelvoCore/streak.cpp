/*
 * Counts a run of active days by walking back from today or yesterday until a gap ends it. The
 * given days are first reduced to numbers in a set, and each step of the walk looks its own day up
 * there.
 */
#include "KelvoKit/KelvoCore/streak.h"

namespace kelvo::kit {

namespace {

// Packs a day into one number, 2024-03-09 giving 20240309; a missing field counts as 0.
std::int64_t dayNumber(const DateComponents& day) {
    return day.year.value_or(0) * 10'000 + day.month.value_or(0) * 100 + day.day.value_or(0);
}

}  // namespace

int Streak::current(const std::unordered_set<DateComponents>& activityDays, Date today, const Calendar& calendar) {
    std::unordered_set<std::int64_t> active;
    for (const DateComponents& day : activityDays) active.insert(dayNumber(day));
    const auto isActive = [&](Date date) { return active.contains(dayNumber(calendar.dateComponents(date))); };

    Date cursor = calendar.startOfDay(today);
    if (!isActive(cursor)) {
        // Nothing yet today: a run that ended yesterday still counts.
        const std::optional<Date> yesterday = calendar.addingDays(cursor, -1);
        if (!yesterday || !isActive(*yesterday)) return 0;
        cursor = *yesterday;
    }

    int count = 0;
    bool gapForgiven = false;
    for (;;) {
        if (isActive(cursor)) {
            ++count;
        } else {
            if (gapForgiven) break;
            // The gap is forgiven only if the day before it is active, so two missing days in a
            // row end the run.
            const std::optional<Date> before = calendar.addingDays(cursor, -1);
            if (!before || !isActive(*before)) break;
            gapForgiven = true;
        }
        const std::optional<Date> previous = calendar.addingDays(cursor, -1);
        if (!previous) break;
        cursor = *previous;
    }
    return count;
}

}  // namespace kelvo::kit
