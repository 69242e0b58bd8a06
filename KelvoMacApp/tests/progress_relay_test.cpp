// The throttle of the scan progress relay, on a hand-moved clock.
#include <gtest/gtest.h>

#include <vector>

#include "KelvoMacApp/model/progress_relay.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "platform/desktop/fakes/fake_clock.h"

namespace kelvo::app {
namespace {

using namespace std::chrono_literals;
using Reports = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

struct RelayFixture {
    platform::FakeClock clock;
    Reports walkedReports;
    Reports sizedReports;
    ProgressRelay relay{clock, [this](auto a, auto b) { walkedReports.emplace_back(a, b); },
                        [this](auto a, auto b) { sizedReports.emplace_back(a, b); }};
};

TEST(ProgressRelay, LetsOneReportThroughPerTenthOfASecond) {
    RelayFixture f;
    f.relay.sized(1, 10);  // the first is always due
    f.clock.advance(50ms);
    f.relay.sized(2, 10);  // dropped
    f.clock.advance(60ms);
    f.relay.sized(3, 10);  // 0.11 s after the first
    f.clock.advance(100ms);
    f.relay.sized(4, 10);  // exactly 0.1 s: dropped
    EXPECT_TRUE(f.sizedReports.empty()) << "reports reach the main thread as their own tasks";
    testing::drainEvents();
    EXPECT_EQ(f.sizedReports, (Reports{{1, 10}, {3, 10}}));
}

TEST(ProgressRelay, FinalSizingReportAlwaysPassesWithoutMovingTheClock) {
    RelayFixture f;
    f.relay.sized(1, 10);
    f.clock.advance(10ms);
    f.relay.sized(10, 10);  // final
    f.clock.advance(50ms);
    f.relay.sized(0, 0);  // final too (0 of 0)
    f.clock.advance(45ms);
    f.relay.sized(4, 20);  // 0.105 s after the first let-through report
    f.clock.advance(10ms);
    f.relay.sized(5, 20);  // 0.01 s after the last due one: dropped
    testing::drainEvents();
    EXPECT_EQ(f.sizedReports, (Reports{{1, 10}, {10, 10}, {0, 0}, {4, 20}}));
}

TEST(ProgressRelay, WalkReportsShareTheClockAndPassFilesAndBytes) {
    RelayFixture f;
    f.relay.walked(7, 3, 4096);
    f.clock.advance(50ms);
    f.relay.sized(1, 9);  // not due: the walk report restarted the clock
    testing::drainEvents();
    EXPECT_EQ(f.walkedReports, (Reports{{7, 4096}}));
    EXPECT_TRUE(f.sizedReports.empty());
}

TEST(ProgressRelay, ReportsFromWorkerThreadsArriveOnTheMainThread) {
    platform::FakeClock clock;
    Qt::HANDLE mainThread = QThread::currentThreadId();
    Qt::HANDLE reportedOn = nullptr;
    auto relay = std::make_shared<ProgressRelay>(clock, nullptr, [&](auto, auto) { reportedOn = QThread::currentThreadId(); });
    std::thread worker([relay] { relay->sized(3, 3); });
    worker.join();
    ASSERT_TRUE(testing::waitUntil([&] { return reportedOn != nullptr; }));
    EXPECT_EQ(reportedOn, mainThread);
}

}  // namespace
}  // namespace kelvo::app
