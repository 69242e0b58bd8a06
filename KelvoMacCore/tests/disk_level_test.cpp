/*
 * Turns pairs of total and free bytes into disk levels and pins what a level offers afterwards. A
 * table drives DiskLevel::of with values on both sides of its thresholds; the later tests cover
 * order, raw values, hashing and the sentence for each level. The tests share no state, so they
 * can run in any order.
 */
#include "KelvoMacCore/disk_level.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace kelvo {
namespace {

struct LevelCase {
    std::uint64_t total;
    std::uint64_t available;
    DiskLevel expected;
};

// Byte limits win over the share: under 5 GB free is critical and under 15 GB is low, whatever the
// total. After those, filling means at least 80 % used or under 40 GB free. A total of zero is
// healthy before any limit counts. Free space above the total must not wrap in unsigned
// arithmetic: 60 GB free of 50 GB stays healthy.
TEST(DiskLevelTest, ThresholdsDecideTheLevel) {
    const LevelCase cases[] = {
        {0, 0, DiskLevel::healthy},                                    // a disk that reads zero
        {0, 1, DiskLevel::healthy},
        {500'000'000'000, 4'999'999'999, DiskLevel::critical},
        {500'000'000'000, 5'000'000'000, DiskLevel::low},
        {500'000'000'000, 14'999'999'999, DiskLevel::low},
        {500'000'000'000, 15'000'000'000, DiskLevel::filling},         // 97 % used
        {500'000'000'000, 100'000'000'000, DiskLevel::filling},        // exactly 80 % used
        {500'000'000'000, 100'000'000'001, DiskLevel::healthy},
        {2'000'000'000'000, 400'000'000'000, DiskLevel::filling},
        {2'000'000'000'000, 400'000'000'001, DiskLevel::healthy},
        {45'000'000'000, 39'999'999'999, DiskLevel::filling},          // by the 40 GB threshold alone
        {45'000'000'000, 40'000'000'000, DiskLevel::healthy},
        {50'000'000'000, 60'000'000'000, DiskLevel::healthy},          // free larger than the disk
        {3'000'000'000, 4'000'000'000, DiskLevel::critical},           // byte thresholds ignore the total
    };
    for (const LevelCase& c : cases) {
        EXPECT_EQ(DiskLevel::of(c.total, c.available), c.expected)
            << "total " << c.total << ", available " << c.available;
    }
}

TEST(DiskLevelTest, LevelsAreOrderedByRawValue) {
    EXPECT_GT(DiskLevel(DiskLevel::critical), DiskLevel::low);
    EXPECT_GT(DiskLevel(DiskLevel::low), DiskLevel::filling);
    EXPECT_GT(DiskLevel(DiskLevel::filling), DiskLevel::healthy);
    EXPECT_LT(DiskLevel(DiskLevel::healthy), DiskLevel::critical);

    for (int raw = 0; raw <= 3; ++raw) {
        const auto level = DiskLevel::fromRawValue(raw);
        // Stops the test here on an empty result, because the next line dereferences it.
        ASSERT_TRUE(level.has_value());
        EXPECT_EQ(level->rawValue(), raw);
    }
    EXPECT_FALSE(DiskLevel::fromRawValue(4).has_value());
    EXPECT_FALSE(DiskLevel::fromRawValue(-1).has_value());

    // Healthy goes in twice, so a size of 2 needs equality and hash to agree.
    const std::unordered_set<DiskLevel> levels = {DiskLevel::healthy, DiskLevel::low, DiskLevel::healthy};
    EXPECT_EQ(levels.size(), 2u);
}

// The literal for low is split after the en dash because a hex escape takes in the hex digits that
// follow it, so its last byte would otherwise swallow the 20.
TEST(DiskLevelTest, EachLevelHasItsSentence) {
    EXPECT_EQ(DiskLevel(DiskLevel::healthy).message(), "Plenty of room.");
    EXPECT_EQ(DiskLevel(DiskLevel::filling).message(), "Your disk is filling up. Worth a clean-up soon.");
    // The range is written with an en dash.
    EXPECT_EQ(DiskLevel(DiskLevel::low).message(),
              "Your disk is nearly full. macOS needs 10\xE2\x80\x93" "20 GB free to run well and install updates.");
    EXPECT_EQ(DiskLevel(DiskLevel::critical).message(),
              "Your disk is almost out of space. Apps and updates may fail until you free some up.");
}

}  // namespace
}  // namespace kelvo
