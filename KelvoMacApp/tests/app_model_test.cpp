// Construction, start page, engine failure, page changes and the system
// refresh of the app model.
#include <gtest/gtest.h>

#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/model_fixture.h"

namespace kelvo::app {
namespace {

using testing::ModelFixture;
using testing::waitUntil;

TEST(AppModelStartPage, TakesExactlyARawPageValue) {
    struct Case {
        const char* stored;
        Page expected;
    };
    // An unknown word and an empty value both fall back to the overview.
    for (Case c : {Case{"largeFiles", Page::largeFiles}, Case{"Photos", Page::overview}, Case{"nonsense", Page::overview},
                   Case{"", Page::overview}}) {
        ModelFixture f;
        // The value has to be stored before make(), since the model picks its start page while it
        // is being built.
        f.defaults.values["KelvoPage"] = c.stored;
        auto model = f.make();
        EXPECT_EQ(model->page(), c.expected) << c.stored;
        EXPECT_EQ(model->registrar().notifications("page"), 0) << "an initial value notifies nobody";
    }
}

// The page and the sidekick's mode are stored separately, and either can pull the other along: a
// stored sidekick page gives full mode, and a stored full mode gives the sidekick page. No page
// was left in either case, so there is none to return to.
TEST(AppModelStartPage, SidekickPageAndFullModeAreBroughtInLine) {
    ModelFixture stored;
    stored.defaults.values["KelvoPage"] = "sidekick";
    auto model = stored.make();
    EXPECT_EQ(model->sidekick().mode(), Sidekick::Mode::full);
    EXPECT_EQ(model->sidekick().returnPage(), std::nullopt);

    ModelFixture restored;
    restored.defaults.values["Kelvo.Sidekick.Mode"] = "full";
    auto second = restored.make();
    EXPECT_EQ(second->page(), Page::sidekick);
    // Here the page changes after its initial value was set, and that counts as one notification.
    EXPECT_EQ(second->registrar().notifications("page"), 1);
    EXPECT_EQ(second->sidekick().returnPage(), std::nullopt);
}

TEST(AppModel, EngineFailureIsKeptAndStartStillRuns) {
    ModelFixture f;
    f.engineFails = true;
    auto model = f.make();
    EXPECT_FALSE(model->hasEngine());
    EXPECT_EQ(model->engineError(), R"(Failed(message: "Permission denied"))");
    model->start();
    // A disk reading shows that start() got as far as the system refresh without an engine.
    // Draining the events afterwards gives a wrongly started scan the chance to show up in the
    // count.
    ASSERT_TRUE(waitUntil([&] { return model->disk().has_value(); }));
    testing::drainEvents();
    EXPECT_TRUE(model->runner().history().empty());
    EXPECT_TRUE(model->cleanup().cleanupState().isIdle());
    EXPECT_EQ(f.engine->scans, 0);
}

TEST(AppModel, StartLoadsHistoryThenScans) {
    ModelFixture f;
    f.engine->batches = {client::HistoryBatch{"b1", 1, "app", 10, {}, {}, {}, 0}};
    auto model = f.make();
    model->start();
    ASSERT_TRUE(waitUntil([&] { return model->cleanup().cleanupState().isDone(); }));
    // History is checked without a wait of its own, so this also requires it to be loaded by the
    // time the scan is done.
    EXPECT_EQ(model->runner().history().size(), 1u);
    EXPECT_EQ(f.engine->scans, 1);
}

TEST(AppModel, AssigningTheCurrentPageDoesNothing) {
    ModelFixture f;
    auto model = f.make();
    model->setPage(Page::overview);
    // A new model is already on the overview, so the assignment above changes nothing. Entering
    // the sidekick page next remembers the overview as the page to return to.
    EXPECT_EQ(model->registrar().notifications("page"), 0);
    model->setPage(Page::sidekick);
    EXPECT_EQ(model->sidekick().mode(), Sidekick::Mode::full);
    EXPECT_EQ(model->sidekick().returnPage(), Page::overview);
    model->setPage(Page::history);
    EXPECT_EQ(model->sidekick().mode(), Sidekick::Mode::closed) << "back to the corner it was entered from";
}

TEST(AppModelRefresh, GrantingAccessAfterAFinishedScanRescansOnce) {
    ModelFixture f;
    f.probes.access = FullDiskAccessStatus::notGranted;
    auto model = f.make();
    model->start();
    ASSERT_TRUE(waitUntil([&] { return model->cleanup().cleanupState().isDone(); }));
    EXPECT_FALSE(f.engine->toldGranted);
    f.probes.access = FullDiskAccessStatus::granted;
    model->refreshSystem();
    model->refreshSystem();  // already granted: nothing more
    // Being done is not enough here, as the first scan already left that state behind; the count
    // of two makes the wait cover the second scan.
    ASSERT_TRUE(waitUntil([&] { return f.engine->scans == 2 && model->cleanup().cleanupState().isDone(); }));
    testing::drainEvents();
    EXPECT_EQ(f.engine->scans, 2);
    EXPECT_TRUE(f.engine->toldGranted);

    f.probes.access = FullDiskAccessStatus::notGranted;  // withdrawn: no scan
    model->refreshSystem();
    testing::drainEvents();
    EXPECT_EQ(model->fullDiskAccess(), FullDiskAccessStatus::notGranted);
    EXPECT_EQ(f.engine->scans, 2);
}

TEST(AppModelRefresh, GrantedAtLaunchOrDuringAScanStartsNoExtraScan) {
    ModelFixture f;
    // The closed gate holds the first scan open, so the two refreshes below take access away and
    // give it back while that scan is still running.
    f.engine->closeGate();
    auto model = f.make();
    model->start();  // first refresh: notGranted -> granted while idle
    ASSERT_TRUE(waitUntil([&] { return f.engine->scans == 1; }));
    f.probes.access = FullDiskAccessStatus::notGranted;
    model->refreshSystem();
    f.probes.access = FullDiskAccessStatus::granted;
    model->refreshSystem();  // granted again while scanning
    f.engine->openGate();
    ASSERT_TRUE(waitUntil([&] { return model->cleanup().cleanupState().isDone(); }));
    testing::drainEvents();
    EXPECT_EQ(f.engine->scans, 1);
}

TEST(AppModelRefresh, SnapshotCountIsEmptiedByARefreshAndFilledInLater) {
    ModelFixture f;
    f.probes.snapshots = 2;
    auto model = f.make();
    // The count's background work has run and its result has landed.
    auto counted = [&] {
        // The order matters: the first drain lets queued work reach the pool, the wait lets it
        // finish, and the second drain delivers its result to this thread. Without the last step
        // the count would still be in the queue.
        testing::drainEvents();
        model->pool().waitForDone();
        testing::drainEvents();
    };
    model->refreshSystem();
    ASSERT_TRUE(waitUntil([&] { return model->disk() && model->disk()->localSnapshots == 2; }));
    f.probes.snapshots = std::nullopt;
    f.probes.disk->available = 1;
    model->refreshSystem();
    // Read straight after the refresh, before the background count can land: the earlier 2 must
    // already be gone rather than shown beside the new disk reading.
    EXPECT_EQ(model->disk()->localSnapshots, std::nullopt);
    // Taken after the refresh, so that its own notification for the changed free space is not
    // counted in what follows.
    int before = model->registrar().notifications("disk");
    counted();
    EXPECT_EQ(model->disk()->localSnapshots, std::nullopt);
    EXPECT_EQ(model->registrar().notifications("disk"), before) << "the same empty count again tells nobody";

    model->refreshSystem();
    counted();
    EXPECT_EQ(model->registrar().notifications("disk"), before) << "an unchanged disk read tells nobody";
    f.probes.snapshots = 3;
    model->refreshSystem();
    counted();
    EXPECT_EQ(model->disk()->localSnapshots, 3);
    // The disk reading is the same as before, so the single extra notification comes from the
    // count arriving as 3.
    EXPECT_EQ(model->registrar().notifications("disk"), before + 1);
}

TEST(AppModel, NextProposalOpensOnlyWhenNoPlanIsUnderReview) {
    ModelFixture f;
    auto model = f.make();
    client::CleanupPlan first{"p1", 1, 0, "agent", {}, {}};
    client::CleanupPlan second{"p2", 2, 0, "agent", {}, {}};
    model->runner().queueProposal(AgentProposal{.plan = first, .client = "Claude", .reason = {}});
    model->runner().queueProposal(AgentProposal{.plan = second, .client = "Cursor", .reason = {}});
    EXPECT_EQ(model->runner().waitingProposals(), 2u);
    model->runner().showNextProposal();
    EXPECT_EQ(model->runner().reviewingPlan()->id, "p1");
    EXPECT_EQ(model->runner().reviewingProposal()->client, "Claude");
    EXPECT_EQ(model->runner().waitingProposals(), 2u) << "the one under review still waits";
    model->runner().showNextProposal();
    EXPECT_EQ(model->runner().reviewingPlan()->id, "p1");
    // The queue itself holds just the second proposal. The two reported as waiting are this one
    // and the one under review.
    EXPECT_EQ(model->runner().agentQueue().size(), 1u);
}

TEST(AppModel, ADestroyedModelDropsTheScanResult) {
    ModelFixture f;
    // The gate keeps the scan unfinished until the model's destruction has begun, which is the
    // moment under test.
    f.engine->closeGate();
    // Progress the scan sends while the model is being destroyed, and its
    // result, must find the model gone (AddressSanitizer runs this test).
    f.engine->sizingReports = {{1, 2}, {2, 2}};
    f.engine->junk.categories = {testing::junkCategory("caches", client::CategoryGroup::system,
                                                       {testing::junkItem("/h/c/a", 100, true)})};
    auto model = f.make();
    QCoro::Task<> scan = model->cleanup().scanCleanup();
    ASSERT_TRUE(waitUntil([&] { return f.engine->scans == 1; }));
    // Destroying the model blocks this thread until the pool is done, and the pool waits at the
    // gate. Another thread therefore has to open it; the 50 ms give the destruction time to start
    // first.
    std::thread opener([&] {
        QThread::msleep(50);
        f.engine->openGate();
    });
    model.reset();  // waits for the pool; the result then finds no model
    opener.join();
    // Delivers what the scan queued for this thread. The task is held outside the model, so it can
    // still be asked whether it ended.
    testing::drainEvents();
    EXPECT_TRUE(scan.isReady()) << "the scan ended at its check for the model instead of applying the result";
}

}  // namespace
}  // namespace kelvo::app
