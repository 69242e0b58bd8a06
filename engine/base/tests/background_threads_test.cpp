#include "engine/base/background_threads.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

namespace kelvo::pool {
namespace {

// Each job on a thread of its own, all at once, in the caller's class.
TEST(BackgroundThreads, EveryJobRunsAtOnceOnItsOwnThreadInTheCallersClass) {
    constexpr std::size_t kThreads = 4;
    const int callerPolicy = sched_getscheduler(0);
    std::latch allRunning(kThreads);
    std::mutex lock;
    std::set<pid_t> threads;
    std::vector<int> policies;
    run_on_own_threads(kThreads, [&] {
        allRunning.arrive_and_wait();
        const std::lock_guard hold(lock);
        threads.insert(gettid());
        policies.push_back(sched_getscheduler(0));
    });
    EXPECT_EQ(threads.size(), kThreads);
    EXPECT_FALSE(threads.contains(gettid()));
    EXPECT_EQ(policies, std::vector<int>(kThreads, callerPolicy));
    EXPECT_EQ(sched_getscheduler(0), callerPolicy);
}

// A failing job ends only its own thread: the call waits for the others
// before handing the failure on.
TEST(BackgroundThreads, AJobsFailureReachesTheCallerOnceTheOthersHaveFinished) {
    std::atomic<int> started = 0;
    std::atomic<int> finished = 0;
    EXPECT_THROW(run_on_own_threads(3,
                                   [&] {
                                       if (started++ == 0) throw std::runtime_error("scanner failed");
                                       finished.fetch_add(1);
                                   }),
                 std::runtime_error);
    EXPECT_EQ(finished.load(), 2);
}

}  // namespace
}  // namespace kelvo::pool
