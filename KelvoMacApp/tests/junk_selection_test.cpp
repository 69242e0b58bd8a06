// The junk scan and the selection operations of the app model.
#include <gtest/gtest.h>

#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/model_fixture.h"

namespace kelvo::app {
namespace {

using client::CategoryAction;
using client::CategoryGroup;
using testing::junkCategory;
using testing::junkItem;
using testing::ModelFixture;
using testing::waitUntil;

constexpr std::uint64_t GB = 1'000'000'000;

struct JunkFixture : ModelFixture {
    std::unique_ptr<AppModel> model;

    // As at launch: the first refresh has probed access before any scan.
    void launch() {
        model = make();
        model->refreshSystem();
    }

    void scan() {
        model->scanCleanup();
        ASSERT_TRUE(waitUntil([&] { return model->cleanupState.peek().isDone(); }));
        testing::drainEvents();
    }
};

TEST(JunkScan, SortsLargestFirstStablyAndSelectsTheEngineDefaults) {
    JunkFixture f;
    f.engine->junk.categories = {
        junkCategory("a", CategoryGroup::system, {junkItem("/h/a1", 5 * GB, true)}),
        junkCategory("b", CategoryGroup::developer, {junkItem("/h/b1", 9 * GB, false)}),
        junkCategory("c", CategoryGroup::ai, {junkItem("/h/c1", 5 * GB, true)}, CategoryAction::adviceOnly),
    };
    f.engine->junk.needsAccess = {"Mail"};
    f.launch();
    f.scan();
    std::vector<std::string> order;
    for (const auto& category : f.model->categories.peek()) order.push_back(category.id);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(f.model->needsAccess.peek(), std::vector<std::string>{"Mail"});
    EXPECT_EQ(f.model->selection.peek().size(), 1u) << "advice-only items are never ticked";
    EXPECT_TRUE(f.model->selection.peek().contains("/h/a1"));
    EXPECT_EQ(f.model->reclaimable(), 14 * GB);
    EXPECT_EQ(f.model->categoriesIn(Page::developer).size(), 2u);
    EXPECT_TRUE(f.model->categoriesIn(Page::overview).empty());
}

TEST(JunkScan, ResetsJunkTicksToDefaultsAndKeepsOtherEntries) {
    JunkFixture f;
    f.engine->junk.categories = {junkCategory("a", CategoryGroup::system,
                                              {junkItem("/h/a1", 10, true), junkItem("/h/a2", 20, false)})};
    f.launch();
    f.scan();
    auto category = *f.model->category("a");
    f.model->toggle(category.items[0], category);  // untick a default
    f.model->toggle(category.items[1], category);  // tick a non-default
    f.model->selection.edit([](auto& entries) {
        entries["/h/node"] = client::PlanEntry{"/h/node", 7, std::nullopt};  // a map node
        entries["/h/gone"] = client::PlanEntry{"/h/gone", 3, std::string("a")};  // no longer listed
    });
    f.scan();
    const auto& entries = f.model->selection.peek();
    EXPECT_TRUE(entries.contains("/h/a1"));
    EXPECT_FALSE(entries.contains("/h/a2"));
    EXPECT_TRUE(entries.contains("/h/node"));
    EXPECT_TRUE(entries.contains("/h/gone"));
    EXPECT_EQ(f.model->planBytes(), 20u);
}

TEST(JunkScan, SecondRequestWhileScanningReturnsAndLateProgressIsDropped) {
    JunkFixture f;
    f.engine->sizingReports = {{1204, 3310}};
    f.engine->closeGate();
    f.launch();
    f.model->scanCleanup();
    f.model->scanCleanup();
    EXPECT_EQ(f.model->cleanupState.peek(), ScanState::scanning("Looking for junk…"));
    ASSERT_TRUE(waitUntil([&] { return f.model->cleanupState.peek().text() == "Sizing 1,204 of 3,310 items…"; }));
    f.engine->openGate();
    ASSERT_TRUE(waitUntil([&] { return f.model->cleanupState.peek().isDone(); }));
    EXPECT_EQ(f.engine->scans, 1);
    EXPECT_EQ(f.model->cleanupState.peek(), ScanState::done(f.clock.now()));
}

TEST(JunkScan, LateSizingReportAfterTheScanLeavesDone) {
    JunkFixture f;
    f.launch();
    f.scan();
    f.engine->lastObserver->sized(10, 10);  // a final report reaching the main thread after the result
    testing::drainEvents();
    EXPECT_TRUE(f.model->cleanupState.peek().isDone());
}

TEST(JunkSelection, CheckStatesAndTogglesOfACategory) {
    JunkFixture f;
    f.launch();
    auto category = junkCategory("a", CategoryGroup::system, {junkItem("/h/1", 1, false), junkItem("/h/2", 2, false)});
    auto empty = junkCategory("e", CategoryGroup::system, {});
    auto advice = junkCategory("v", CategoryGroup::system, {junkItem("/h/3", 3, true)}, CategoryAction::adviceOnly);

    EXPECT_EQ(f.model->checkState(empty), CheckState::off);
    f.model->toggle(empty);
    EXPECT_EQ(f.model->checkState(empty), CheckState::off);
    f.model->toggle(advice);
    f.model->toggle(advice.items[0], advice);
    EXPECT_TRUE(f.model->selection.peek().empty());

    f.model->toggle(category.items[1], category);
    EXPECT_EQ(f.model->checkState(category), CheckState::mixed);
    EXPECT_EQ(f.model->selectedBytes(category), 2u);
    f.model->toggle(category);
    EXPECT_EQ(f.model->checkState(category), CheckState::on);
    f.model->toggle(category);
    EXPECT_EQ(f.model->checkState(category), CheckState::off);
}

TEST(JunkSelection, IgnoreRemovesThePathEverywhere) {
    JunkFixture f;
    f.engine->junk.categories = {
        junkCategory("a", CategoryGroup::system, {junkItem("/h/shared", 5, true), junkItem("/h/a", 4, true)}),
        junkCategory("b", CategoryGroup::system, {junkItem("/h/shared", 5, true), junkItem("/h/b", 6, true)}),
        junkCategory("solo", CategoryGroup::system, {junkItem("/h/solo", 1, true)}),
    };
    f.launch();
    f.scan();
    f.model->inspected.set(Inspected::item("solo", "/h/solo"));
    f.model->ignore("/h/shared");
    EXPECT_EQ(f.model->category("a")->bytes, 4u);
    EXPECT_EQ(f.model->category("b")->bytes, 6u);
    EXPECT_TRUE(f.model->inspected.peek().has_value()) << "another item stays inspected";
    f.model->ignore("/h/solo");
    EXPECT_FALSE(f.model->category("solo"));
    EXPECT_FALSE(f.model->inspected.peek().has_value());
    EXPECT_FALSE(f.model->selection.peek().contains("/h/solo"));
    EXPECT_EQ(f.engine->ignoredPaths, (std::vector<std::string>{"/h/shared", "/h/solo"}));
}

}  // namespace
}  // namespace kelvo::app
