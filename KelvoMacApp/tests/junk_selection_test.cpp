// The junk scan and the selection operations of the app model.
#include <gtest/gtest.h>

#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/fake_map_engine.h"
#include "KelvoMacApp/tests/model_fixture.h"

namespace kelvo::app {
namespace {

using client::CategoryAction;
using client::CategoryGroup;
using testing::junkCategory;
using testing::junkItem;
using testing::ModelFixture;
using testing::waitUntil;

// Decimal gigabyte, typed as std::uint64_t so the sums below are computed and compared as unsigned
// 64-bit byte counts.
constexpr std::uint64_t GB = 1'000'000'000;

// The model is made in launch(), not in the constructor, so a test can set up the fake engine's
// junk, reports or gate first. launch() must come before scan() or any use of model, which is null
// until then.
struct JunkFixture : ModelFixture {
    std::unique_ptr<AppModel> model;

    // As at launch: the first refresh has probed access before any scan.
    void launch() {
        model = make();
        model->refreshSystem();
    }

    // Runs one whole scan. It polls until the state is done, then drains the event loop so that
    // notifications still queued are delivered before the caller's checks. A timeout ends only
    // this helper, not the test that called it.
    void scan() {
        model->cleanup().scanCleanup();
        ASSERT_TRUE(waitUntil([&] { return model->cleanup().cleanupState().isDone(); }));
        testing::drainEvents();
    }
};

TEST(JunkScan, SortsLargestFirstStablyAndSelectsTheEngineDefaults) {
    JunkFixture f;
    // a and c tie at 5 GB and b is the largest, so largest-first gives b, a, c, and the tie shows
    // that equal sizes keep the engine's order. Only a1 ends up ticked: b1 is not a default, and
    // c1 is a default but sits in an advice-only category.
    f.engine->junk.categories = {
        junkCategory("a", CategoryGroup::system, {junkItem("/h/a1", 5 * GB, true)}),
        junkCategory("b", CategoryGroup::developer, {junkItem("/h/b1", 9 * GB, false)}),
        junkCategory("c", CategoryGroup::ai, {junkItem("/h/c1", 5 * GB, true)}, CategoryAction::adviceOnly),
    };
    f.engine->junk.needsAccess = {"Mail"};
    f.launch();
    f.scan();
    std::vector<std::string> order;
    for (const auto& category : f.model->cleanup().categories()) order.push_back(category.id);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(f.model->cleanup().needsAccess(), std::vector<std::string>{"Mail"});
    EXPECT_EQ(f.model->basket().selection().size(), 1u) << "advice-only items are never ticked";
    EXPECT_TRUE(f.model->basket().selection().contains("/h/a1"));
    // 9 GB of b plus 5 GB of a. The 5 GB of advice-only c is left out, and b counts although it is
    // not ticked.
    EXPECT_EQ(f.model->cleanup().reclaimable(), 14 * GB);
    // Two categories show on the developer page although only b is in the developer group.
    EXPECT_EQ(f.model->cleanup().categoriesIn(Page::developer).size(), 2u);
    EXPECT_TRUE(f.model->cleanup().categoriesIn(Page::overview).empty());
}

TEST(JunkScan, ResetsJunkTicksToDefaultsAndKeepsOtherEntries) {
    JunkFixture f;
    f.engine->junk.categories = {junkCategory("a", CategoryGroup::system,
                                              {junkItem("/h/a1", 10, true), junkItem("/h/a2", 20, false)})};
    f.launch();
    f.scan();
    // Copied out of the model, so the items handed to toggle() do not depend on a list that the
    // next scan replaces.
    auto category = *f.model->cleanup().category("a");
    f.model->basket().toggle(category.items[0], category);  // untick a default
    f.model->basket().toggle(category.items[1], category);  // tick a non-default
    f.model->basket().toggle(testing::mapNode(1, 0, "/h/node", 7), false);  // a map node
    f.model->basket().toggle(testing::mapNode(2, 0, "/h/gone", 3), false);  // no longer listed
    // The rescan puts a1's tick back and drops a2's. The two map entries are not junk items, so
    // they stay whether or not their paths are in the scan's result.
    f.scan();
    const auto& entries = f.model->basket().selection();
    EXPECT_TRUE(entries.contains("/h/a1"));
    EXPECT_FALSE(entries.contains("/h/a2"));
    EXPECT_TRUE(entries.contains("/h/node"));
    EXPECT_TRUE(entries.contains("/h/gone"));
    // 10 for a1, 7 for the node and 3 for the gone path; a2's 20 would show here if its tick had
    // survived.
    EXPECT_EQ(f.model->basket().planBytes(), 20u);
}

TEST(JunkScan, SecondRequestWhileScanningReturnsAndLateProgressIsDropped) {
    JunkFixture f;
    f.engine->sizingReports = {{1204, 3310}};
    // With the gate closed the first scan cannot finish, so the second request is sure to arrive
    // while it runs. The gate must be closed before scanCleanup() is called.
    f.engine->closeGate();
    f.launch();
    f.model->cleanup().scanCleanup();
    f.model->cleanup().scanCleanup();
    // Read without running the event loop, so this is the state set by the call itself, before a
    // sizing report has replaced the text.
    EXPECT_EQ(f.model->cleanup().cleanupState(), ScanState::scanning("Looking for junk…"));
    ASSERT_TRUE(waitUntil([&] { return f.model->cleanup().cleanupState().text() == "Sizing 1,204 of 3,310 items…"; }));
    f.engine->openGate();
    ASSERT_TRUE(waitUntil([&] { return f.model->cleanup().cleanupState().isDone(); }));
    EXPECT_EQ(f.engine->scans, 1);
    // The done state carries its time, so this also checks that the time was taken from the
    // fixture's clock.
    EXPECT_EQ(f.model->cleanup().cleanupState(), ScanState::done(f.clock.now()));
}

TEST(JunkScan, LateSizingReportAfterTheScanLeavesDone) {
    JunkFixture f;
    f.launch();
    f.scan();
    f.engine->lastObserver->sized(10, 10);  // a final report reaching the main thread after the result
    // Delivers the queued report. Without this the check below could pass before the model had
    // seen it.
    testing::drainEvents();
    EXPECT_TRUE(f.model->cleanup().cleanupState().isDone());
}

TEST(JunkSelection, CheckStatesAndTogglesOfACategory) {
    JunkFixture f;
    f.launch();
    // These categories are never scanned: check states and toggles work from the category passed
    // in and the basket's entries alone.
    auto category = junkCategory("a", CategoryGroup::system, {junkItem("/h/1", 1, false), junkItem("/h/2", 2, false)});
    auto empty = junkCategory("e", CategoryGroup::system, {});
    auto advice = junkCategory("v", CategoryGroup::system, {junkItem("/h/3", 3, true)}, CategoryAction::adviceOnly);

    // An empty category is off, although "every item is ticked" would hold for it trivially, and
    // toggling it adds nothing.
    EXPECT_EQ(f.model->basket().checkState(empty), CheckState::off);
    f.model->basket().toggle(empty);
    EXPECT_EQ(f.model->basket().checkState(empty), CheckState::off);
    // An advice-only category refuses ticks both as a whole and through a single item, even an
    // item marked as a default.
    f.model->basket().toggle(advice);
    f.model->basket().toggle(advice.items[0], advice);
    EXPECT_TRUE(f.model->basket().selection().empty());

    f.model->basket().toggle(category.items[1], category);
    EXPECT_EQ(f.model->basket().checkState(category), CheckState::mixed);
    EXPECT_EQ(f.model->basket().selectedBytes(category), 2u);
    // Toggling a mixed category ticks the rest rather than clearing it; only a fully ticked one is
    // cleared, as the next toggle shows.
    f.model->basket().toggle(category);
    EXPECT_EQ(f.model->basket().checkState(category), CheckState::on);
    f.model->basket().toggle(category);
    EXPECT_EQ(f.model->basket().checkState(category), CheckState::off);
}

TEST(JunkSelection, IgnoreRemovesThePathEverywhere) {
    JunkFixture f;
    // The shared path is listed in two categories, so ignoring it must shrink both: a goes from 9
    // to 4 bytes and b from 11 to 6.
    f.engine->junk.categories = {
        junkCategory("a", CategoryGroup::system, {junkItem("/h/shared", 5, true), junkItem("/h/a", 4, true)}),
        junkCategory("b", CategoryGroup::system, {junkItem("/h/shared", 5, true), junkItem("/h/b", 6, true)}),
        junkCategory("solo", CategoryGroup::system, {junkItem("/h/solo", 1, true)}),
    };
    f.launch();
    f.scan();
    f.model->inspect(Inspected::item("solo", "/h/solo"));
    f.model->cleanup().ignore("/h/shared");
    EXPECT_EQ(f.model->cleanup().category("a")->bytes, 4u);
    EXPECT_EQ(f.model->cleanup().category("b")->bytes, 6u);
    EXPECT_TRUE(f.model->inspected().has_value()) << "another item stays inspected";
    // This was the category's last item, so the category itself goes, and with it the inspected
    // item and the tick.
    f.model->cleanup().ignore("/h/solo");
    EXPECT_FALSE(f.model->cleanup().category("solo"));
    EXPECT_FALSE(f.model->inspected().has_value());
    EXPECT_FALSE(f.model->basket().selection().contains("/h/solo"));
    // The model changes at once, but the engine may record the path after ignore() has returned,
    // so the test polls and reads the list under its lock.
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard guard(f.engine->ignoredLock);
        return f.engine->ignoredPaths.size() == 2u;
    }));
    EXPECT_EQ(f.engine->ignoredPaths, (std::vector<std::string>{"/h/shared", "/h/solo"}));
}

}  // namespace
}  // namespace kelvo::app
