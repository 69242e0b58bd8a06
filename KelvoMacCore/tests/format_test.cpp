/*
 * Pins the exact text the format functions give for sizes, counts, ages and paths, and the step
 * they pick for a share of a cost. Most tests are tables of input and expected text, with rows
 * placed just before and on the point where the wording or unit changes. Number output depends on
 * the user's locale, so some tests set a locale or the process's locale variables for as long as a
 * local object lives. Ages take the current time as an argument, which keeps them independent of
 * the clock.
 */
#include "KelvoMacCore/format.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "KelvoMacCore/tests/locale_pin.h"
#include "test-support/environment_value.h"

namespace kelvo {
namespace {

using testing::ScopedLocale;

struct BytesCase {
    std::uint64_t bytes;
    const char* text;
};

// KB has no decimals, MB up to one, and GB and above up to two. Rounding can push a value into the
// next unit: 999,960,000 is 999.96 MB, which rounds to 1,000.0 MB and is written as 1 GB. Half to
// even sends 2.5 KB down to 2 but 1.215 GB up to 1.22. Zero is written in KB, not bytes.
TEST(FormatBytesTest, FileStyleDecimalUnitsWithAdaptivePrecision) {
    const BytesCase cases[] = {
        {0, "0 KB"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {999, "999 bytes"},
        {1'000, "1 KB"},
        {1'499, "1 KB"},
        {2'500, "2 KB"},  // half to even
        {48'000, "48 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},  // rounds up to 1,000 KB, so written in the next unit
        {999'999, "1 MB"},
        {1'000'000, "1 MB"},
        {1'500'000, "1.5 MB"},
        {1'549'999, "1.5 MB"},
        {123'456'789, "123.5 MB"},
        {999'960'000, "1 GB"},
        {2'000'000'000, "2 GB"},
        {1'215'000'000, "1.22 GB"},  // half to even
        {1'200'000'000, "1.2 GB"},   // trailing zero dropped
        {1'234'567'890, "1.23 GB"},
        {999'999'999'999, "1 TB"},
        {1'500'000'000'000'000, "1.5 PB"},
        {2'000'000'000'000'000'000, "2 EB"},
        {static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()), "9.22 EB"},
        {std::numeric_limits<std::uint64_t>::max(), "9.22 EB"},  // clamped, not wrapped
    };
    for (const BytesCase& c : cases) EXPECT_EQ(format::bytes(c.bytes), c.text) << c.bytes << " bytes";
}

// Zero is exact, so it gets no "at most" sign; other amounts get the sign directly before the text
// that bytes would give.
TEST(FormatBytesTest, UpperBoundsCarryTheSignExceptForZero) {
    EXPECT_EQ(format::upTo(0), "0 KB");
    EXPECT_EQ(format::upTo(1'500'000), "\u22641.5 MB");
    EXPECT_EQ(format::upTo(1), "\u22641 byte");
    EXPECT_EQ(format::upTo(2'000'000'000), "\u22642 GB");
}

TEST(FormatBytesTest, NumbersFollowTheUsersLocale) {
    const ScopedLocale german("de_DE");
    EXPECT_EQ(format::bytes(1'500'000), "1,5 MB");
    EXPECT_EQ(format::upTo(1'234'567'890), "\u22641,23 GB");
    // The German locale swaps both marks: a comma for decimals above, a point for groups here.
    EXPECT_EQ(format::count(1204, "item", "items"), "1.204 items");
}

TEST(FormatCountTest, GroupingKeepsEveryGroupWhereTheFirstNeedsTwoDigitsMore) {
    // Spanish and Polish leave four-digit numbers ungrouped; larger ones are
    // grouped throughout (1234.567 would be wrong).
    const ScopedLocale spanish("es_ES");
    // The leading group would hold one digit, which is too few to start grouping in this locale,
    // so the number stays whole.
    EXPECT_EQ(format::count(1234, "item", "items"), "1234 items");
    EXPECT_EQ(format::count(1'234'567, "item", "items"), "1.234.567 items");
    const ScopedLocale polish("pl_PL");
    // The Polish group separator is a no-break space, so a plain space in the expected text would
    // not match.
    EXPECT_EQ(format::count(1'234'567, "item", "items"), "1\u00a0234\u00a0567 items");
}

// Sets the three locale variables for the life of a test; null unsets one.
struct ScopedLocaleVariables {
    ScopedLocaleVariables(const char* all, const char* numeric, const char* lang)
        : all_("LC_ALL", all), numeric_("LC_NUMERIC", numeric), lang_("LANG", lang) {}
    testing::EnvironmentValue all_, numeric_, lang_;
};

// The first setting that is neither unset nor empty decides, in the order LC_ALL, LC_NUMERIC,
// LANG. The encoding after the point and the modifier after the @ play no part: de_DE@euro groups
// just like de_DE.UTF-8. C and POSIX fall back to US grouping instead of none.
TEST(FormatCountTest, LocaleOfNumbersIsReadAsTheCLibraryReadsIt) {
    struct SettingCase {
        const char* all;
        const char* numeric;
        const char* lang;
        const char* text;
    };
    const SettingCase cases[] = {
        {nullptr, nullptr, nullptr, "1,204 items"},  // no setting groups as US English
        {"C.UTF-8", nullptr, nullptr, "1,204 items"},
        {"POSIX", nullptr, nullptr, "1,204 items"},
        {nullptr, nullptr, "de_DE.UTF-8", "1.204 items"},
        {nullptr, "de_DE.UTF-8", "en_US.UTF-8", "1.204 items"},  // the numbers' own setting wins over LANG
        {"en_US.UTF-8", "de_DE.UTF-8", nullptr, "1,204 items"},  // LC_ALL wins over both
        {"", "", "de_DE@euro", "1.204 items"},                   // empty counts as not set
    };
    for (const SettingCase& c : cases) {
        // Made inside the loop so that each row sets its own three variables, and a null also
        // removes a value the machine running the test may have set.
        const ScopedLocaleVariables variables(c.all, c.numeric, c.lang);
        EXPECT_EQ(format::count(1204, "item", "items"), c.text)
            << (c.all ? c.all : "-") << " " << (c.numeric ? c.numeric : "-") << " " << (c.lang ? c.lang : "-");
    }
}

// The sign counts: -1 takes the plural, so the choice must not be made on the absolute value.
TEST(FormatCountTest, SingularOnlyForExactlyOne) {
    struct CountCase {
        std::int64_t n;
        const char* singular;
        const char* plural;
        const char* text;
    };
    const CountCase cases[] = {
        {1, "app", "apps", "1 app"},
        {-1, "app", "apps", "-1 apps"},
        {0, "app", "apps", "0 apps"},
        {0, "file", "files", "0 files"},
        {2, "local snapshot", "local snapshots", "2 local snapshots"},
        {1204, "item", "items", "1,204 items"},
        {-1'234'567, "leftover", "leftovers", "-1,234,567 leftovers"},
    };
    for (const CountCase& c : cases) EXPECT_EQ(format::count(c.n, c.singular, c.plural), c.text) << c.n;
}

// Whole days come from dividing elapsed seconds by 86,400, rounding down, so 47 hours is one day
// and reads Yesterday. Months are days divided by 30 and years are days divided by 365, both
// rounded down. That is why 364 days reads 12 months (364 / 30 = 12) and 1,094 days still reads 2
// years. A moment in the future counts as Today.
TEST(FormatAgeTest, WholeElapsedDaysPickTheWording) {
    constexpr std::int64_t now = 1'700'000'000;
    constexpr std::int64_t day = 86'400;
    struct AgeCase {
        std::int64_t secondsAgo;
        const char* text;
    };
    const AgeCase cases[] = {
        {-3'600, "Today"},  // an hour in the future
        {0, "Today"},
        {day - 1, "Today"},
        {day, "Yesterday"},
        {47 * 3'600, "Yesterday"},  // elapsed periods, not calendar days
        {2 * day, "2 days ago"},
        {12 * day, "12 days ago"},
        {29 * day, "29 days ago"},
        {30 * day, "1 month ago"},
        {59 * day, "1 month ago"},
        {60 * day, "2 months ago"},
        {89 * day, "2 months ago"},
        {90 * day, "3 months ago"},
        {364 * day, "12 months ago"},
        {365 * day, "1 year ago"},
        {729 * day, "1 year ago"},
        {730 * day, "2 years ago"},
        {1'094 * day, "2 years ago"},
        {3'650 * day, "10 years ago"},
    };
    for (const AgeCase& c : cases) EXPECT_EQ(format::age(now - c.secondsAgo, now), c.text) << c.secondsAgo;
}

TEST(FormatAgeTest, NoMomentAndExtremes) {
    // Zero or a negative moment stands for no known time and gives a dash, not an age counted from
    // 1970.
    EXPECT_EQ(format::age(0, 1'700'000'000), "\u2014");
    EXPECT_EQ(format::age(-5, 1'700'000'000), "\u2014");
    // Ages are plain digits, never grouped.
    EXPECT_EQ(format::age(1, 1 + 400'000LL * 86'400), "1095 years ago");
    // The ends of the range neither overflow nor wrap.
    EXPECT_EQ(format::age(1, std::numeric_limits<std::int64_t>::min()), "Today");
    // The plain difference of these two does not fit in 64 signed bits, so the future case must be
    // settled without relying on that subtraction.
    EXPECT_EQ(format::age(std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()),
              "Today");
    // The largest span is about 106,751,991,167,300 days, and dividing by 365 gives the years
    // expected here.
    EXPECT_EQ(format::age(1, std::numeric_limits<std::int64_t>::max()), "292471208677 years ago");
}

// Home must match as whole path components: it has to be followed by a slash or the end of the
// path. So /Users/me2 keeps its full form although it begins with /Users/me, and the parent /Users
// is left alone too.
TEST(FormatPathTest, HomeBecomesTilde) {
    struct PathCase {
        const char* path;
        const char* home;
        const char* text;
    };
    const PathCase cases[] = {
        {"/Users/me", "/Users/me", "~"},
        {"/Users/me/Documents/a.txt", "/Users/me", "~/Documents/a.txt"},
        {"/Users/me/", "/Users/me", "~/"},
        {"/Users/me2/x", "/Users/me", "/Users/me2/x"},
        {"/Users/me2", "/Users/me", "/Users/me2"},
        {"/Applications/Mail.app", "/Users/me", "/Applications/Mail.app"},
        {"/users/me/x", "/Users/me", "/users/me/x"},  // case-sensitive
        {"/Users", "/Users/me", "/Users"},
        {"/Applications", "", "/Applications"},  // no home known: nothing is inside it
    };
    for (const PathCase& c : cases) EXPECT_EQ(format::path(c.path, c.home), c.text) << c.path << " in " << c.home;
}

// Step 1 starts at 60 % of the total, step 2 at 30 %, step 3 at 10 %, and anything less is step 4.
// The limits belong to the higher share: 3 of 10 is step 2 while 29 of 100 is step 3. A zero total
// gives step 4 without dividing, and a part above the total stays at step 1.
TEST(FormatCostStepTest, ShareOfTheTotalPicksTheStep) {
    struct StepCase {
        std::uint64_t part;
        std::uint64_t total;
        int step;
    };
    const StepCase cases[] = {
        {0, 0, 4},   {5, 0, 4},      {6, 10, 1},  {10, 10, 1}, {20, 10, 1}, {59, 100, 2}, {3, 10, 2},
        {29, 100, 3}, {1, 10, 3},   {99, 1'000, 4}, {0, 10, 4},
    };
    for (const StepCase& c : cases) EXPECT_EQ(format::costStep(c.part, c.total), c.step) << c.part << " of " << c.total;
}

}  // namespace
}  // namespace kelvo
