/*
 * Checks which cleanup items start out selected and which note they carry. Items are built with
 * chosen modification times and handed to apply_preselect() or select_project_item(), which set
 * selected and note in place; the results are then reduced to Outcome pairs and compared in input
 * order. The current time is passed in as kNow, so limits can be tested to the second. The last
 * test covers finish(), which sorts a category's items and adds up their sizes.
 */
#include "engine/cleanup/default_selection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/cleanup/finish_category.h"

namespace kelvo::cleanup {
namespace {

// Fixed so that ages are exact: an mtime of 0 is 1,700,000,000 / 86,400 = 19,675 whole days old,
// the figure the project cases expect.
constexpr std::int64_t kNow = 1'700'000'000;
constexpr std::int64_t kDay = 86'400;

// Throws on an unknown id, so a misspelt or renamed category fails its test at once. The result
// refers into kCategories.
const CategoryDef& category(std::string_view id) {
    for (const auto& def : kCategories) {
        if (def.id == id) return def;
    }
    throw std::logic_error("no category " + std::string(id));
}

CleanupItem item(std::string name, std::int64_t mtime, std::uint64_t bytes = 4096) {
    CleanupItem it;
    // Must come before name is moved from below, or the path could be built from an emptied
    // string.
    it.path = "/home/me/" + name;
    it.name = std::move(name);
    it.bytes = bytes;
    it.files = 1;
    it.newest_mtime = mtime;
    return it;
}

struct Outcome {
    bool selected;
    std::optional<std::string> note;
    bool operator==(const Outcome&) const = default;
};

std::vector<Outcome> outcomes(const std::vector<CleanupItem>& items) {
    std::vector<Outcome> out;
    for (const auto& it : items) out.push_back({it.selected, it.note});
    return out;
}

// Takes the items by value because apply_preselect() changes them in place.
std::vector<Outcome> select(std::string_view id, std::vector<CleanupItem> items) {
    apply_preselect(category(id), items, kNow);
    return outcomes(items);
}

// An age is cut to whole days and must reach the limit. For user_logs 7 * 86,400 s is 7 days and
// selected; one second less is 6 whole days and is not. The note names the category's limit, not
// the item's age, so "almost" and "today" share one text.
TEST(Preselect, OlderThanDaysCountsWholeDaysTruncated) {
    const std::string logs_note = "Changed in the last 7 days";
    EXPECT_EQ(select("user_logs", {item("old", kNow - 7 * kDay), item("almost", kNow - 7 * kDay + 1),
                                   item("ancient", 0), item("today", kNow)}),
              (std::vector<Outcome>{{true, std::nullopt}, {false, logs_note}, {true, std::nullopt}, {false, logs_note}}));
    EXPECT_EQ(select("mail_downloads", {item("a", kNow - 29 * kDay)}),
              (std::vector<Outcome>{{false, "Changed in the last 30 days"}}));
    EXPECT_EQ(select("installers", {item("a", kNow - 13 * kDay), item("b", kNow - 14 * kDay)}),
              (std::vector<Outcome>{{false, "Changed in the last 14 days"}, {true, std::nullopt}}));
}

TEST(Preselect, OlderThanZeroDaysLeavesOnlyTheFarFuture) {
    // Less than a day ahead truncates to age 0 and is selected; a whole day ahead is not.
    for (std::string_view id : {"ios_updates", "xcode_derived_data", "simulator_caches", "package_caches",
                                "editor_caches"}) {
        SCOPED_TRACE(id);
        // "soon" has an age of -86,399 s, and integer division rounds toward zero, so it becomes
        // day 0 and meets the limit. "tomorrow" becomes -1 and does not. Rounding down would give
        // -1 for both.
        EXPECT_EQ(select(id, {item("now", kNow), item("soon", kNow + kDay - 1), item("tomorrow", kNow + kDay),
                              item("old", kNow - 100 * kDay)}),
                  (std::vector<Outcome>{{true, std::nullopt},
                                        {true, std::nullopt},
                                        {false, "Changed in the last 0 days"},
                                        {true, std::nullopt}}));
    }
}

// The prefix includes its final dot: "com.apple." matches, "com.apple" does not. All items are
// dated kNow, so a recent change alone holds nothing back in this category.
TEST(Preselect, AllButAppleByCaseSensitivePrefix) {
    const std::string apple = "Apple's own cache: not selected by default";
    EXPECT_EQ(select("user_caches", {item("com.apple.Safari", kNow), item("com.apple.", kNow), item("com.apple", kNow),
                                     item("Com.apple.x", kNow), item("com.google.Chrome", kNow)}),
              (std::vector<Outcome>{{false, apple}, {false, apple}, {true, std::nullopt}, {true, std::nullopt},
                                    {true, std::nullopt}}));
}

// 17.0 and 17.1 tie for newest, and just the first is held back. The "Newest" note in the next
// test settles ties the other way round.
TEST(Preselect, KeepNewestKeepsTheFirstFoundOfEqualTimes) {
    EXPECT_EQ(select("xcode_device_support", {item("16.0", kNow - kDay), item("17.0", kNow), item("17.1", kNow),
                                              item("15.0", kNow - 9 * kDay)}),
              (std::vector<Outcome>{{true, std::nullopt},
                                    {false, "Newest: kept by default"},
                                    {true, std::nullopt},
                                    {true, std::nullopt}}));
    EXPECT_EQ(select("xcode_device_support", {}), std::vector<Outcome>{});
}

TEST(Preselect, NothingNotesTheNewestBackupAndArchiveOnly) {
    // Of equal newest times the later in discovery order carries the note.
    for (std::string_view id : {"ios_backups", "xcode_archives"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(select(id, {item("a", kNow - kDay), item("b", kNow), item("c", kNow), item("d", kNow - 2 * kDay)}),
                  (std::vector<Outcome>{{false, std::nullopt}, {false, std::nullopt}, {false, "Newest"},
                                        {false, std::nullopt}}));
    }
    EXPECT_EQ(select("android_sdk", {item("a", kNow), item("b", kNow - kDay)}),
              (std::vector<Outcome>{{false, std::nullopt}, {false, std::nullopt}}));
    EXPECT_EQ(select("ai_models", {item("a", kNow)}), (std::vector<Outcome>{{false, std::nullopt}}));
}

TEST(Preselect, AdviceOnlySelectsAndNotesNothing) {
    for (std::string_view id : {"trash", "docker"}) {
        std::vector<CleanupItem> items = {item("a", 0), item("b", kNow)};
        // Set beforehand to show that both fields are reset, not merely left alone.
        items[0].selected = true;
        items[0].note = "left over";
        apply_preselect(category(id), items, kNow);
        EXPECT_EQ(outcomes(items), (std::vector<Outcome>{{false, std::nullopt}, {false, std::nullopt}})) << id;
    }
}

TEST(ProjectSelection, ThirtyDayThresholdAndCostlyFoldersStayUnselected) {
    struct Case {
        std::optional<std::int64_t> project_mtime;
        JunkSafety safety;
        Outcome expected;
    };
    // The limit is 30 whole days: one second short of it counts as 29 and is still recent.
    // CostlyToRebuild gets the "untouched" note yet stays unselected. A missing project time gives
    // the same result as 0, and one in the future counts as recent.
    const Case cases[] = {
        {kNow - 10 * kDay, JunkSafety::Redownloads, {false, "Project changed recently"}},
        {kNow - 30 * kDay + 1, JunkSafety::Regenerates, {false, "Project changed recently"}},
        {kNow - 30 * kDay, JunkSafety::Regenerates, {true, "Project untouched for 30 days"}},
        {kNow - 40 * kDay, JunkSafety::Redownloads, {true, "Project untouched for 40 days"}},
        {kNow - 40 * kDay - 5, JunkSafety::CostlyToRebuild, {false, "Project untouched for 40 days"}},
        {kNow + kDay, JunkSafety::Regenerates, {false, "Project changed recently"}},
        {std::nullopt, JunkSafety::Regenerates, {true, "Project untouched for 19675 days"}},
        {0, JunkSafety::Regenerates, {true, "Project untouched for 19675 days"}},
    };
    for (const auto& c : cases) {
        CleanupItem it = item("shop \xC2\xB7 Node dependencies", 0);
        it.safety = c.safety;
        it.note = "earlier";
        select_project_item(it, c.project_mtime, kNow);
        EXPECT_EQ((Outcome{it.selected, it.note}), c.expected) << c.expected.note.value_or("");
    }
}

TEST(FinishCategory, LargestFirstStableWithSaturatingSums) {
    std::vector<CleanupItem> items = {item("a", 0, 100), item("b", 0, 300), item("c", 0, 100), item("d", 0, 200)};
    items[1].selected = true;
    items[2].selected = true;
    const CategoryResult result = finish("id", "Name", CategoryGroup::Ai, JunkSafety::Personal,
                                         CategoryAction::AdviceOnly, "Why.", items);
    std::vector<std::string> order;
    for (const auto& it : result.items) order.push_back(it.name);
    // b (300) and d (200) lead; a and c are both 100 and keep their input order. The selected b
    // and c make up 400 of the 700 bytes.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "d", "a", "c"}));
    EXPECT_EQ(result.bytes, 700u);
    EXPECT_EQ(result.selected_bytes, 400u);
    EXPECT_EQ(result.id, "id");
    EXPECT_EQ(result.name, "Name");
    EXPECT_EQ(result.group, CategoryGroup::Ai);
    EXPECT_EQ(result.safety, JunkSafety::Personal);
    EXPECT_EQ(result.action, CategoryAction::AdviceOnly);
    EXPECT_EQ(result.explain, "Why.");

    // UINT64_MAX + 5 would wrap around to 4; the sum stays at the maximum instead.
    const auto huge = finish("id", "n", CategoryGroup::System, JunkSafety::Regenerates, CategoryAction::MoveToTrash,
                             "", {item("x", 0, UINT64_MAX), item("y", 0, 5)});
    EXPECT_EQ(huge.bytes, UINT64_MAX);
    EXPECT_EQ(huge.selected_bytes, 0u);
}

}  // namespace
}  // namespace kelvo::cleanup
