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
    for (Case c : {Case{"largeFiles", Page::largeFiles}, Case{"Photos", Page::overview}, Case{"nonsense", Page::overview},
                   Case{"", Page::overview}}) {
        ModelFixture f;
        f.defaults.values["KelvoPage"] = c.stored;
        auto model = f.make();
        EXPECT_EQ(model->page(), c.expected) << c.stored;
        EXPECT_EQ(model->registrar().notifications("page"), 0) << "an initial value notifies nobody";
    }
}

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
    EXPECT_EQ(second->registrar().notifications("page"), 1);
    EXPECT_EQ(second->sidekick().returnPage(), std::nullopt);
}

TEST(AppModel, EngineFailureIsKeptAndStartStillRuns) {
    ModelFixture f;
    f.engineFails = true;
    auto model = f.make();
    EXPECT_EQ(model->engine(), nullptr);
    EXPECT_EQ(model->engineError(), R"(Failed(message: "Permission denied"))");
    model->start();
    ASSERT_TRUE(waitUntil([&] { return model->disk.peek().has_value(); }));
    testing::drainEvents();
    EXPECT_TRUE(model->history.peek().empty());
    EXPECT_TRUE(model->cleanupState.peek().isIdle());
    EXPECT_EQ(f.engine->scans, 0);
}

TEST(AppModel, StartLoadsHistoryThenScans) {
    ModelFixture f;
    f.engine->batches = {client::HistoryBatch{"b1", 1, "app", 10, {}, {}, {}, 0}};
    auto model = f.make();
    model->start();
    ASSERT_TRUE(waitUntil([&] { return model->cleanupState.peek().isDone(); }));
    EXPECT_EQ(model->history.peek().size(), 1u);
    EXPECT_EQ(f.engine->scans, 1);
}

TEST(AppModel, AssigningTheCurrentPageDoesNothing) {
    ModelFixture f;
    auto model = f.make();
    model->setPage(Page::overview);
    EXPECT_EQ(model->registrar().notifications("page"), 0);
    model->setPage(Page::sidekick);
    EXPECT_EQ(model->sidekick().mode(), Sidekick::Mode::full);
    EXPECT_EQ(model->sidekick().returnPage(), Page::overview);
    model->setPage(Page::history);
    EXPECT_EQ(model->sidekick().mode(), Sidekick::Mode::docked);
}

TEST(AppModelRefresh, GrantingAccessAfterAFinishedScanRescansOnce) {
    ModelFixture f;
    f.probes.access = FullDiskAccessStatus::notGranted;
    auto model = f.make();
    model->start();
    ASSERT_TRUE(waitUntil([&] { return model->cleanupState.peek().isDone(); }));
    EXPECT_FALSE(f.engine->toldGranted);
    f.probes.access = FullDiskAccessStatus::granted;
    model->refreshSystem();
    model->refreshSystem();  // already granted: nothing more
    ASSERT_TRUE(waitUntil([&] { return f.engine->scans == 2 && model->cleanupState.peek().isDone(); }));
    testing::drainEvents();
    EXPECT_EQ(f.engine->scans, 2);
    EXPECT_TRUE(f.engine->toldGranted);

    f.probes.access = FullDiskAccessStatus::notGranted;  // withdrawn: no scan
    model->refreshSystem();
    testing::drainEvents();
    EXPECT_EQ(model->fullDiskAccess.peek(), FullDiskAccessStatus::notGranted);
    EXPECT_EQ(f.engine->scans, 2);
}

TEST(AppModelRefresh, GrantedAtLaunchOrDuringAScanStartsNoExtraScan) {
    ModelFixture f;
    f.engine->closeGate();
    auto model = f.make();
    model->start();  // first refresh: notGranted -> granted while idle
    ASSERT_TRUE(waitUntil([&] { return f.engine->scans == 1; }));
    f.probes.access = FullDiskAccessStatus::notGranted;
    model->refreshSystem();
    f.probes.access = FullDiskAccessStatus::granted;
    model->refreshSystem();  // granted again while scanning
    f.engine->openGate();
    ASSERT_TRUE(waitUntil([&] { return model->cleanupState.peek().isDone(); }));
    testing::drainEvents();
    EXPECT_EQ(f.engine->scans, 1);
}

TEST(AppModelRefresh, SnapshotCountIsEmptiedByARefreshAndFilledInLater) {
    ModelFixture f;
    f.probes.snapshots = 2;
    auto model = f.make();
    model->refreshSystem();
    ASSERT_TRUE(waitUntil([&] { return model->disk.peek() && model->disk.peek()->localSnapshots == 2; }));
    f.probes.snapshots = std::nullopt;
    f.probes.disk->available = 1;
    model->refreshSystem();
    EXPECT_EQ(model->disk.peek()->localSnapshots, std::nullopt);
    int before = model->registrar().notifications("disk");
    ASSERT_TRUE(waitUntil([&] { return model->registrar().notifications("disk") > before; }))
        << "an empty count is stored in place and notifies";
    EXPECT_EQ(model->disk.peek()->localSnapshots, std::nullopt);
}

TEST(AppModel, NextProposalOpensOnlyWhenNoPlanIsUnderReview) {
    ModelFixture f;
    auto model = f.make();
    client::CleanupPlan first{"p1", 1, 0, "agent", {}, {}};
    client::CleanupPlan second{"p2", 2, 0, "agent", {}, {}};
    model->agentQueue.set({AgentProposal{first, "Claude", {}}, AgentProposal{second, "Cursor", {}}});
    EXPECT_EQ(waitingProposals(*model), 2u);
    model->showNextProposal();
    EXPECT_EQ(model->reviewingPlan.peek()->id, "p1");
    EXPECT_EQ(model->reviewingProposal.peek()->client, "Claude");
    EXPECT_EQ(waitingProposals(*model), 2u) << "the one under review still waits";
    model->showNextProposal();
    EXPECT_EQ(model->reviewingPlan.peek()->id, "p1");
    EXPECT_EQ(model->agentQueue.peek().size(), 1u);
}

TEST(AppModel, ADestroyedModelDropsTheScanResult) {
    ModelFixture f;
    f.engine->closeGate();
    auto model = f.make();
    model->scanCleanup();
    ASSERT_TRUE(waitUntil([&] { return f.engine->scans == 1; }));
    std::thread opener([&] {
        QThread::msleep(50);
        f.engine->openGate();
    });
    model.reset();  // waits for the pool; the result then finds no model
    opener.join();
    testing::drainEvents();
    SUCCEED();
}

}  // namespace
}  // namespace kelvo::app
