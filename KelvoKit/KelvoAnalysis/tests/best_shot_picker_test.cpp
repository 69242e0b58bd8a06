// The best-shot picker: favourites, the weighted score and its reason.

#include <gtest/gtest.h>

#include "KelvoKit/KelvoAnalysis/best_shot_picker.h"

namespace kelvo::kit {
namespace {

using Candidate = BestShotPicker::Candidate;

// Builds one candidate for the table. Signals exist only when a sharpness is given; without one,
// the aesthetics and face arguments are ignored.
Candidate candidate(std::string id, std::int64_t width, std::int64_t height, std::optional<float> aesthetics,
                    std::optional<float> face, std::optional<double> sharpness, bool favorite = false) {
    // Date and the fixed numbers are the same for each candidate, so cases differ only in id,
    // dimensions, favourite mark and signals.
    AssetRecord record(id, MediaKind::photo, Date{0}, width, height, 0, 1000, true, favorite, false, false, std::nullopt);
    std::optional<ImageSignals> signals;
    if (sharpness) signals = ImageSignals(id, {}, aesthetics, false, face, *sharpness, 2);
    return Candidate{std::move(record), std::move(signals)};
}

// A candidate without signals, for cases settled by resolution, favourite mark or position.
Candidate bare(std::string id, std::int64_t width = 100, std::int64_t height = 100, bool favorite = false) {
    return candidate(std::move(id), width, height, std::nullopt, std::nullopt, std::nullopt, favorite);
}

// Each row sets one part of the score against the others and names the expected winner and reason.
// By the rows' own notes, aesthetics from -1 to 1 count as 0 to 1: 0.8 becomes 0.9 and 0.0 becomes
// 0.5, the same as having none. Sharpness is taken relative to the sharpest photo, so 60 against
// 150 gives 0.4 against 1.
TEST(BestShotPicker, PicksAndReasons) {
    struct Case {
        const char* name;
        std::vector<Candidate> candidates;
        std::string best, reason;
    } cases[] = {
        {"one photo", {bare("a")}, "a", "The only photo in the group"},
        {"one favourite", {bare("a", 100, 100, true)}, "a", "You marked it as a favourite"},
        {"the first favourite wins over a better score",
         {candidate("a", 4000, 3000, 1.0f, 1.0f, 500), bare("b", 10, 10, true), bare("c", 10, 10, true)}, "b",
         "You marked it as a favourite"},
        {"no signals: resolution 0.25 against 1", {bare("a", 100, 10), bare("b", 200, 20)}, "b", "Highest resolution"},
        {"sharpness 150 against 60", {candidate("a", 10, 10, 0.6f, 0.5f, 60), candidate("b", 10, 10, 0.6f, 0.5f, 150)},
         "b", "Sharpest of the group"},
        {"faces", {candidate("a", 10, 10, 0.0f, 0.2f, 100), candidate("b", 10, 10, 0.0f, 0.9f, 100)}, "b",
         "Faces are clearest"},
        {"composition", {candidate("a", 10, 10, -0.5f, std::nullopt, 100), candidate("b", 10, 10, 0.5f, std::nullopt, 100)},
         "b", "Best composed"},
        {"equal in every way: the first, best overall", {bare("a"), bare("b")}, "a", "Best overall"},
        {"a lead of 0.02 at most is no lead",
         {candidate("a", 10, 10, 0.0f, 0.5f, 100), candidate("b", 10, 10, 0.0f, 0.52f, 100)}, "b", "Best overall"},
        {"no aesthetics counts 0.5, no faces 0",
         {candidate("a", 10, 10, std::nullopt, std::nullopt, 100), candidate("b", 10, 10, 0.0f, std::nullopt, 100)}, "a",
         "Best overall"},
        // Parts 0.5 and 0.2: b's composition (0.9 against 0.5) outweighs that;
        // divided by 0.5 (parts 1 and 0.4) it would not.
        {"sharpness under 1 is divided by 1",
         {candidate("a", 10, 10, 0.0f, std::nullopt, 0.5), candidate("b", 10, 10, 0.8f, std::nullopt, 0.2)}, "b",
         "Best composed"},
        {"sizes of 0 give resolution 0", {bare("a", 0, 0), bare("b", 0, 0)}, "a", "Best overall"},
    };
    for (const auto& c : cases) {
        const auto pick = BestShotPicker().pick(c.candidates);
        // ASSERT ends the test on failure, because the lines below read through pick and need it
        // to hold a value. The row's name in the message tells which case failed.
        ASSERT_TRUE(pick) << c.name;
        EXPECT_EQ(pick->bestID, c.best) << c.name;
        EXPECT_EQ(pick->reason, c.reason) << c.name;
    }
    // SmartGroupFactory depends on this result to drop a group in which no member has a record.
    EXPECT_FALSE(BestShotPicker().pick({}));
}

}  // namespace
}  // namespace kelvo::kit
