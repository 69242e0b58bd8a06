/*
 * Tests the small rules of the core: size guesses, when unsure decisions come due, byte texts and
 * activity streaks. Most are tables of inputs with expected results, run in a loop so one wrong
 * row does not hide the others. The byte texts depend on ICU's default locale, which is pinned,
 * and the streaks on a fixed New York time.
 */
#include <gtest/gtest.h>

#include "KelvoKit/KelvoCore/byte_text.h"
#include "KelvoKit/KelvoCore/size_estimator.h"
#include "KelvoKit/KelvoCore/streak.h"
#include "KelvoKit/KelvoCore/tests/icu_locale_pin.h"
#include "KelvoKit/KelvoCore/unsure_policy.h"

namespace kelvo::kit {
namespace {

TEST(SizeEstimatorTest, Table) {
    struct Case {
        MediaKind kind;
        std::int64_t width, height;
        double duration;
        bool live;
        std::int64_t bytes;
    };
    // A photo's duration and a video's live flag must change nothing. The 3,840 by 2,160 video has
    // four times the 1080p pixels, so 2 seconds give 4 × 3,000,000 bytes.
    const Case cases[] = {
        {MediaKind::photo, 4'032, 3'024, 0, false, 3'048'192},
        {MediaKind::photo, 4'032, 3'024, 7, true, 5'548'192},
        {MediaKind::photo, 0, 0, 0, false, 0},  // counts as 1 × 1: a quarter byte
        {MediaKind::photo, 0, 0, 0, true, 2'500'000},
        {MediaKind::photo, -5, 8, 0, false, 2},
        {MediaKind::video, 1'920, 1'080, 10, false, 15'000'000},
        {MediaKind::video, 1'920, 1'080, 10, true, 15'000'000},
        {MediaKind::video, 1'920, 1'080, 0.5, false, 1'500'000},
        {MediaKind::video, 1'920, 1'080, -3, false, 1'500'000},
        {MediaKind::video, 3'840, 2'160, 2, false, 12'000'000},
        {MediaKind::video, 320, 240, 10, false, 3'750'000},  // scale raised to 0.25
        {MediaKind::video, 1'280, 720, 1.3, false, 866'666},  // 4/9 × 1,950,000, cut toward zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SizeEstimator::estimate(c.kind, c.width, c.height, c.duration, c.live), c.bytes)
            << c.width << "x" << c.height << " " << c.duration;
    }
}

TEST(UnsurePolicyTest, DueAtItsResurfaceTime) {
    const Date t{1'000'000};
    const DecisionRecord unsure = UnsurePolicy::record("a", t, UnsurePolicy::defaultDelay);
    EXPECT_EQ(unsure, DecisionRecord("a", Decision::unsure, t, t.adding(14 * 86'400)));
    // The limit is inclusive: one second before the 14 days are up it is not due, and at that
    // exact second it is.
    EXPECT_FALSE(UnsurePolicy::isDue(unsure, t.adding(14 * 86'400 - 1)));
    EXPECT_TRUE(UnsurePolicy::isDue(unsure, t.adding(14 * 86'400)));
    // A negative delay puts the resurface time before the decision, so the record is due at once.
    EXPECT_TRUE(UnsurePolicy::isDue(UnsurePolicy::record("a", t, -1), t));
    // Without a resurface time, the time of the decision serves as the limit.
    EXPECT_TRUE(UnsurePolicy::isDue(DecisionRecord("a", Decision::unsure, t, std::nullopt), t.adding(1)));
    EXPECT_FALSE(UnsurePolicy::isDue(DecisionRecord("a", Decision::unsure, t, std::nullopt), t.adding(-1)));
    // A settled decision stays out even when it carries a resurface time that has long passed.
    for (Decision settled : {Decision::keep, Decision::delete_}) {
        EXPECT_FALSE(UnsurePolicy::isDue(DecisionRecord("a", settled, t, t), t.adding(1e9)));
    }
}

TEST(ByteTextTest, FileStyleFromKilobytesToTerabytes) {
    testing::IcuLocalePin english("en_US");
    // Units are steps of 1,000, not 1,024, and negative sizes read as zero.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 KB"},
        {-5, "0 KB"},
        {400, "0 KB"},  // never in bytes: a few bytes are a fraction of a kilobyte
        {501, "1 KB"},
        {1'000, "1 KB"},
        {48'000, "48 KB"},
        {1'500'000, "1.5 MB"},
        {1'234'567'890, "1.23 GB"},
        {2'000'000'000'000, "2 TB"},
        {1'500'000'000'000'000, "1,500 TB"},  // never in petabytes
        {INT64_MAX, "9,223,372.04 TB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(ByteText::format(bytes), text) << bytes;

    // The English pin is still alive here. Destructors run in reverse order, so this one puts
    // English back first and the other then restores the original locale.
    testing::IcuLocalePin german("de_DE");
    EXPECT_EQ(ByteText::format(1'500'000), "1,5 MB");
}

class StreakTest : public ::testing::Test {
protected:
    const Calendar calendar{"America/New_York", "en_US"};
    // 2024-01-02 at 10:00 in New York: the run below crosses the year end.
    const Date today{1'704'207'600};

    int streakOn(const std::vector<int>& daysAgo) const {
        std::unordered_set<DateComponents> days;
        // Days are given as distances from today; repeated ones would collapse in the set.
        for (int ago : daysAgo) days.insert(calendar.dateComponents(*calendar.addingDays(today, -ago)));
        return Streak::current(days, today, calendar);
    }
};

TEST_F(StreakTest, CountsTheRunEndingTodayOrYesterdayWithOneForgivenDay) {
    // In {0, 2, 4}, day 1 is forgiven because day 2 is active, then day 3 ends the walk with 2
    // counted. In {1, 3, 4} the walk starts at yesterday, so day 2 can still be forgiven.
    const std::pair<std::vector<int>, int> cases[] = {
        {{}, 0},
        {{0, 1, 2}, 3},        // across 31 December and 1 January
        {{1, 2}, 2},           // nothing yet today
        {{2}, 0},              // ended two days ago
        {{0, 1, 3, 4}, 4},     // one missing day forgiven
        {{1, 3, 4}, 3},        // today's absence does not use up the forgiveness
        {{0, 2, 4}, 2},        // a second gap ends it
        {{0, 3}, 1},           // two missing days in a row end it
    };
    for (const auto& [days, expected] : cases) {
        EXPECT_EQ(streakOn(days), expected) << "case with " << days.size() << " days, expecting " << expected;
    }
}

}  // namespace
}  // namespace kelvo::kit
