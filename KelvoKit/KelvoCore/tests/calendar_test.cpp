/*
 * Checks that calendar days follow the time zone rather than fixed spans of 86,400 seconds. New
 * York in March 2024 supplies both a late evening that is already the next day in UTC and a day
 * shortened by the clock change.
 */
#include "KelvoKit/KelvoCore/calendar.h"

#include <gtest/gtest.h>

namespace kelvo::kit {
namespace {

// 2024-03-09T23:30:00-05:00, the evening before New York's clocks go forward.
constexpr Date kLateOnMarch9{1'710'045'000};

TEST(CalendarTest, ComponentsFollowTheTimeZone) {
    const Calendar newYork("America/New_York", "en_US");
    EXPECT_EQ(newYork.dateComponents(kLateOnMarch9), (DateComponents{2024, 3, 9}));
    // The same instant is 04:30 on 10 March in UTC.
    EXPECT_EQ(Calendar("UTC", "en_US").dateComponents(kLateOnMarch9), (DateComponents{2024, 3, 10}));
    EXPECT_EQ(newYork.dateComponents(kDistantPast.adding(86'400 * 2)).year, 1);
}

TEST(CalendarTest, DaysStepAcrossClockChangesAndYearEnds) {
    const Calendar newYork("America/New_York", "en_US");
    const Date start = newYork.startOfDay(kLateOnMarch9);
    EXPECT_EQ(start, Date{1'709'960'400});  // 2024-03-09T00:00:00-05:00
    const auto next = newYork.addingDays(start, 1);
    ASSERT_TRUE(next);
    EXPECT_EQ(newYork.dateComponents(*next), (DateComponents{2024, 3, 10}));
    const auto after = newYork.addingDays(*next, 1);
    ASSERT_TRUE(after);
    // Adding 86,400 seconds here would land at 01:00 on 11 March instead of midnight.
    EXPECT_EQ(after->timeIntervalSince1970 - next->timeIntervalSince1970, 23 * 3600);  // the short day

    const auto newYear = newYork.date({2024, 1, 1});
    ASSERT_TRUE(newYear);
    EXPECT_EQ(newYork.dateComponents(*newYork.addingDays(*newYear, -1)), (DateComponents{2023, 12, 31}));
}

}  // namespace
}  // namespace kelvo::kit
