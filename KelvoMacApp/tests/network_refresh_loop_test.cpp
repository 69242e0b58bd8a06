// The network page's refresh loop on hand-fired timers: the first refresh at
// once, the next one 3 s after the previous one has ended, and none once the
// loop is stopped, also when it stops during a refresh.
#include <gtest/gtest.h>

#include <atomic>

#include "KelvoMacApp/pages/network/network_refresh_loop.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/model_fixture.h"
#include "platform/desktop/fakes/manual_timers.h"

namespace kelvo::app {
namespace {

using testing::drainEvents;
using testing::waitUntil;

// A machine with no sockets that counts how often it is asked and, while
// `held`, keeps a snapshot from finishing.
struct LoopFixture : testing::ModelFixture {
    std::shared_ptr<std::atomic<int>> snapshots = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> held = std::make_shared<std::atomic<bool>>(false);
    platform::ManualTimers timers;

    LoopFixture() {
        security.network.sockets = [snapshots = snapshots, held = held] {
            ++*snapshots;
            while (*held) QThread::msleep(1);
            return std::vector<security::ProcessSockets>{};
        };
        security.network.traffic = [] { return std::vector<security::ProcessTraffic>{}; };
        security.processes.executable = [](std::int32_t) { return std::nullopt; };
        security.processes.realUid = [](std::int32_t) { return std::nullopt; };
    }
};

TEST(NetworkRefreshLoop, RefreshesAtOnceThenThreeSecondsAfterEachEndsAndNeverAfterStopping) {
    LoopFixture f;
    auto model = f.make();
    NetworkRefreshLoop loop(model->security(), f.timers);

    *f.held = true;
    loop.start();
    loop.start();  // already running: no second loop
    // The pause is only set once the refresh has ended.
    ASSERT_TRUE(waitUntil([&] { return *f.snapshots == 1; }));
    drainEvents();
    EXPECT_TRUE(f.timers.pending.empty());
    *f.held = false;
    ASSERT_TRUE(waitUntil([&] { return f.timers.pending.size() == 1; }));
    EXPECT_EQ(*f.snapshots, 1);
    EXPECT_TRUE(model->security().networkUpdated());
    EXPECT_EQ(f.timers.pending[0].first, std::chrono::milliseconds(3000));

    f.timers.fireAll();
    ASSERT_TRUE(waitUntil([&] { return f.timers.pending.size() == 1; }));
    EXPECT_EQ(*f.snapshots, 2);

    // Stopped while paused: the pending pause starts nothing.
    loop.stop();
    f.timers.fireAll();
    drainEvents();
    EXPECT_EQ(*f.snapshots, 2);
    EXPECT_TRUE(f.timers.pending.empty());

    // Stopped during a refresh (held until then, so it cannot end first): it
    // ends in the store, and nothing follows.
    *f.held = true;
    loop.start();
    ASSERT_TRUE(waitUntil([&] { return *f.snapshots == 3; }));
    loop.stop();
    auto before = model->security().networkUpdated();
    f.clock.advance(std::chrono::seconds(1));
    *f.held = false;
    ASSERT_TRUE(waitUntil([&] { return model->security().networkUpdated() != before; }));
    drainEvents();
    EXPECT_TRUE(f.timers.pending.empty());
    EXPECT_EQ(*f.snapshots, 3);
}

TEST(NetworkRefreshLoop, ADestroyedLoopStartsNothing) {
    LoopFixture f;
    auto model = f.make();
    {
        NetworkRefreshLoop loop(model->security(), f.timers);
        loop.start();
        ASSERT_TRUE(waitUntil([&] { return f.timers.pending.size() == 1; }));
    }
    f.timers.fireAll();
    drainEvents();
    EXPECT_EQ(*f.snapshots, 1);
}

}  // namespace
}  // namespace kelvo::app
