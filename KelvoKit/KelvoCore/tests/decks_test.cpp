/*
 * Tests how decks are chosen, ordered, named and coded, along with the month keys and the seeded
 * shuffle they rest on. Small helpers build dated records in UTC, and a fixture holds one set of
 * records and decisions that the deck tests share. Most deck checks compare lists of ids, so both
 * the selection and the order must match.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "KelvoKit/KelvoCore/deck_builder.h"
#include "KelvoKit/KelvoCore/seeded_generator.h"
#include "KelvoKit/KelvoCore/tests/icu_locale_pin.h"
#include "KelvoKit/KelvoCore/unsure_policy.h"

namespace kelvo::kit {
namespace {

const Calendar kUtc("UTC", "en_US");

// Gives noon unless told otherwise. The date is used unchecked, so the year, month and day must
// form a real one.
Date day(std::int64_t year, std::int64_t month, std::int64_t d, double hours = 12) {
    return kUtc.date({year, month, d})->adding(hours * 3600);
}

AssetRecord record(std::string id, std::optional<Date> created, std::int64_t size = 100,
                   MediaKind kind = MediaKind::photo, bool screenshot = false) {
    // Pixel size, duration and the remaining flags are fixed, so test records differ only in the
    // arguments above.
    return AssetRecord(std::move(id), kind, created, 10, 10, 0, size, true, false, screenshot, false, std::nullopt);
}

std::vector<std::string> ids(const std::vector<AssetRecord>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.id);
    return out;
}

// Pins exact outputs, because a change to the generator or to the shuffle's order of draws would
// give a different deck for the same seed.
TEST(SeededGeneratorTest, SplitMix64AndTheShuffleAreExact) {
    SeededGenerator zero(0);
    EXPECT_EQ(zero.next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(zero.next(), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(zero.next(), 0x06C45D188009454FULL);

    std::vector<int> items(10);
    std::iota(items.begin(), items.end(), 0);
    SeededGenerator fortyTwo(42);
    // Ten items take nine bounded draws, with bounds running from 10 down to 2.
    shuffle(items, fortyTwo);
    EXPECT_EQ(items, (std::vector<int>{7, 2, 4, 5, 1, 9, 6, 3, 8, 0}));

    // One item: the generator is not advanced.
    SeededGenerator untouched(7);
    std::vector<int> single{1};
    shuffle(single, untouched);
    // The next value must equal the first one of a fresh generator with the same seed.
    EXPECT_EQ(untouched.next(), SeededGenerator(7).next());
}

TEST(MonthKeyTest, ParsesAndWrites) {
    // Empty pieces between hyphens are dropped and exactly two numbers must remain, so "2024--03"
    // is read but "2024-03-01" is not. A leading hyphen is therefore no minus sign, and a year too
    // large for 64 bits is refused.
    const std::pair<const char*, std::optional<MonthKey>> cases[] = {
        {"2024-03", MonthKey(2024, 3)},  {"2024-3", MonthKey(2024, 3)},  {"2024--03", MonthKey(2024, 3)},
        {"-2024-03", MonthKey(2024, 3)}, {"+2024-+3", MonthKey(2024, 3)}, {"2024-03-", MonthKey(2024, 3)},
        {"2024-13", std::nullopt},       {"2024-0", std::nullopt},       {"2024", std::nullopt},
        {"2024-03-01", std::nullopt},    {"abc-03", std::nullopt},       {"2024-3x", std::nullopt},
        {"", std::nullopt},              {"99999999999999999999-01", std::nullopt},
    };
    for (const auto& [text, key] : cases) EXPECT_EQ(MonthKey::fromRawValue(text), key) << text;

    EXPECT_EQ(MonthKey(2024, 3).rawValue(), "2024-03");
    EXPECT_EQ(MonthKey(12, 3).rawValue(), "0012-03");
    // The minus sign takes one of the four places of the year.
    EXPECT_EQ(MonthKey(-5, 3).rawValue(), "-005-03");
    // Only years from 0 up are read back, since the text of a negative year loses its sign in
    // parsing.
    for (std::int64_t year : {0, 7, 999, 2024, 9999}) {
        EXPECT_EQ(MonthKey::fromRawValue(MonthKey(year, 11).rawValue()), MonthKey(year, 11));
    }
    EXPECT_LT(MonthKey(2023, 12), MonthKey(2024, 1));
    EXPECT_LT(MonthKey(2024, 1), MonthKey(2024, 2));
    // 23:30 UTC on 31 March is 01:30 on 1 April in Berlin, where summer time has begun; the
    // calendar's zone decides the month.
    EXPECT_EQ(MonthKey::of(day(2024, 3, 31, 23.5), Calendar("Europe/Berlin", "en_US")), MonthKey(2024, 4));
}

TEST(MonthKeyTest, TitlesInTheGivenLocale) {
    EXPECT_EQ(MonthKey(2024, 3).title("en_US"), "March 2024");
    EXPECT_EQ(MonthKey(2024, 3).title("de_DE"), "März 2024");
}

TEST(DeckKindTest, TitlesEqualityAndCodedForms) {
    // The deck titles take no locale argument, so ICU's default is pinned to keep the month name
    // in English on any machine.
    testing::IcuLocalePin english("en_US");
    EXPECT_EQ(DeckKind::month(MonthKey(2024, 3)).title(), "March 2024");
    EXPECT_EQ(DeckKind::random().title(), "Random 20");
    EXPECT_EQ(DeckKind::onThisDay().title(), "On This Day");
    EXPECT_EQ(DeckKind::album("a1", "Trip").title(), "Trip");
    EXPECT_EQ(DeckKind::month(MonthKey(2024, 3)), DeckKind::month(MonthKey(2024, 3)));
    // An album's title takes part in equality, not just its id.
    EXPECT_NE(DeckKind::album("a1", "Trip"), DeckKind::album("a1", "Holiday"));
    EXPECT_NE(std::hash<DeckKind>{}(DeckKind::videos()), std::hash<DeckKind>{}(DeckKind::screenshots()));

    // The case name is the only key, and an unnamed payload sits under "_0"; a case without a
    // payload holds an empty object.
    EXPECT_EQ(encode(DeckKind::month(MonthKey(2024, 3))).dump(), R"({"month":{"_0":{"year":2024,"month":3}}})");
    EXPECT_EQ(encode(DeckKind::largest()).dump(), R"({"largest":{}})");
    for (const DeckKind& kind : {DeckKind::month(MonthKey(2024, 3)), DeckKind::onThisDay(), DeckKind::largest(),
                                 DeckKind::videos(), DeckKind::screenshots(), DeckKind::random(),
                                 DeckKind::album("a1", "Trip"), DeckKind::unsure()}) {
        EXPECT_EQ(decode<DeckKind>(encode(kind)), kind) << encode(kind).dump();
    }
    // Keys that are no case are not counted.
    EXPECT_EQ(decode<DeckKind>(CodedForm::parse(R"({"videos":{},"extra":1})")), DeckKind::videos());

    // The three texts have no known key, two known keys, and only an unknown one; each must give
    // the same error.
    for (const char* bad : {R"({})", R"({"videos":{},"random":{}})", R"({"extra":{}})"}) {
        const auto error = decode<DeckKind>(CodedForm::parse(bad));
        ASSERT_FALSE(error) << bad;
        EXPECT_EQ(error.error().message, "Invalid number of keys found, expected one.");
    }
    const auto noMonth = decode<DeckKind>(CodedForm::parse(R"({"month":{"_0":{"year":2024}}})"));
    ASSERT_FALSE(noMonth);
    // The path leads through the nesting to the missing field, here the month number inside the
    // month case.
    EXPECT_EQ(noMonth.error().codingPath, "month/_0/month");
    EXPECT_FALSE(decode<DeckKind>(CodedForm::parse(R"({"album":{"id":"a"}})")));
}

// Holds a builder with a batch size of 20 and a fixed now of noon on 29 February 2024, a leap day.
// Of the 11 records, 4 carry decisions, which leaves 7 undecided.
class DeckBuilderTest : public ::testing::Test {
protected:
    DeckBuilder builder{kUtc, 20};
    const Date now = day(2024, 2, 29);
    // In input order; sizes make the largest-first order differ from it.
    const std::vector<AssetRecord> records{
        record("dated-new", day(2024, 2, 10), 300),
        record("undated", std::nullopt, 200, MediaKind::video, true),
        record("dated-old", day(2023, 2, 11), 300),
        record("leap-2020", day(2020, 2, 29), 50),
        record("today", day(2024, 2, 29, 1), 50),
        record("video", day(2024, 2, 12), 900, MediaKind::video),
        record("shot", day(2024, 1, 5), 10, MediaKind::photo, true),
        record("kept", day(2024, 2, 1), 5'000),
        record("unsure-due", day(2021, 6, 1), 5),
        record("unsure-later", day(2019, 6, 1), 5),
        record("unsure-no-resurface", day(2022, 6, 1), 5),
    };
    // With the default delay of 14 days, "unsure-due" resurfaces on 15 February, before now, and
    // "unsure-later" on 13 March, after it. The last entry has no resurface time and was decided
    // at now itself.
    const DecisionMap decisions{
        {"kept", DecisionRecord("kept", Decision::keep, day(2024, 2, 1), std::nullopt)},
        {"unsure-due", UnsurePolicy::record("unsure-due", day(2024, 2, 1), UnsurePolicy::defaultDelay)},
        {"unsure-later", UnsurePolicy::record("unsure-later", day(2024, 2, 28), UnsurePolicy::defaultDelay)},
        {"unsure-no-resurface", DecisionRecord("unsure-no-resurface", Decision::unsure, now, std::nullopt)},
    };

    std::vector<std::string> deck(const DeckKind& kind, std::uint64_t seed = 1) const {
        return ids(builder.queue(kind, records, decisions, now, seed));
    }
};

TEST_F(DeckBuilderTest, EachDeckSelectsAndOrdersAsItSays) {
    using V = std::vector<std::string>;
    // Sorted by date, the 10th, 12th and 29th, although "today" comes before "video" in the input;
    // "kept" is left out as decided.
    EXPECT_EQ(deck(DeckKind::month(MonthKey(2024, 2))), (V{"dated-new", "video", "today"}));
    // Only the same day in an earlier year counts, so "today" itself is not in the deck.
    EXPECT_EQ(deck(DeckKind::onThisDay()), (V{"leap-2020"}));
    // Equal sizes keep their input order: of the two at 300 the newer is first, while of the two
    // at 50 the older is.
    EXPECT_EQ(deck(DeckKind::largest()),
              (V{"video", "dated-new", "dated-old", "undated", "leap-2020", "today", "shot"}));
    // The undated record is both a video and a screenshot, so it shows up in this deck and the
    // next.
    EXPECT_EQ(deck(DeckKind::videos()), (V{"video", "undated"}));
    EXPECT_EQ(deck(DeckKind::screenshots()), (V{"undated", "shot"}));
    EXPECT_EQ(deck(DeckKind::unsure()), (V{"unsure-due", "unsure-no-resurface"}));
    // The records carry no album membership, so the builder gives an empty deck for an album.
    EXPECT_EQ(deck(DeckKind::album("a", "Trip")), V{});
    for (const DeckKind& kind : {DeckKind::largest(), DeckKind::random(), DeckKind::unsure()}) {
        EXPECT_TRUE(builder.queue(kind, {}, decisions, now, 1).empty());
    }
}

TEST_F(DeckBuilderTest, RandomDeckIsReproducibleFromItsSeed) {
    const auto first = deck(DeckKind::random(), 99);
    EXPECT_EQ(first, deck(DeckKind::random(), 99));
    // Seven is below the batch size of 20, so nothing is cut off and the sorted ids can be
    // compared with the full undecided list.
    EXPECT_EQ(first.size(), 7u);  // every undecided record, shuffled
    auto undecided = ids(builder.undecided(records, decisions));
    auto shuffledSorted = first;
    std::sort(undecided.begin(), undecided.end());
    std::sort(shuffledSorted.begin(), shuffledSorted.end());
    EXPECT_EQ(shuffledSorted, undecided);

    // Seed 0 takes the whole seconds of now.
    const auto fromNow = ids(builder.queue(DeckKind::random(), records, decisions, now.adding(0.75), 0));
    EXPECT_EQ(fromNow, deck(DeckKind::random(), static_cast<std::uint64_t>(now.timeIntervalSince1970)));
    // A time before 1970 must give the same deck as 0.5, whose whole seconds are 0. Converting a
    // negative double straight to an unsigned integer would be undefined behaviour.
    EXPECT_EQ(ids(builder.queue(DeckKind::random(), records, decisions, Date{-5e6}, 0)),
              ids(builder.queue(DeckKind::random(), records, decisions, Date{0.5}, 0)));

    builder.randomBatchSize = 3;
    // The batch is cut after the shuffle, so a smaller one is the beginning of the same order.
    EXPECT_EQ(deck(DeckKind::random(), 99), (std::vector<std::string>(first.begin(), first.begin() + 3)));
    builder.randomBatchSize = 0;
    EXPECT_TRUE(deck(DeckKind::random(), 99).empty());
}

TEST_F(DeckBuilderTest, MonthSummariesCountDecidedRecordsOnlyInTotals) {
    const auto months = builder.months(records, decisions);
    std::vector<std::string> keys;
    for (const auto& m : months) keys.push_back(m.key.rawValue());
    // Months run oldest first, and the undated record belongs to none.
    EXPECT_EQ(keys, (std::vector<std::string>{"2019-06", "2020-02", "2021-06", "2022-06", "2023-02", "2024-01",
                                              "2024-02"}));
    const MonthSummary& february = months.back();
    EXPECT_EQ(february.total, 4);
    EXPECT_EQ(february.remaining, 3);
    // The four sizes are 300, 50, 900 and 5,000; without the decided 5,000, the remaining bytes
    // are 1,250.
    EXPECT_EQ(february.totalBytes, 6'250);
    EXPECT_EQ(february.remainingBytes, 1'250);
    EXPECT_DOUBLE_EQ(february.progress(), 0.25);
    // June 2019 holds only "unsure-later"; an unsure decision counts as decided here even though
    // it will resurface.
    EXPECT_TRUE(months.front().isDone());
    EXPECT_DOUBLE_EQ(months.front().progress(), 1.0);
    // A month with no records reports full progress instead of dividing zero by zero.
    EXPECT_DOUBLE_EQ(MonthSummary(MonthKey(2024, 1)).progress(), 1.0);
}

}  // namespace
}  // namespace kelvo::kit
