#include "engine/base/worker_pool.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <oneapi/tbb/parallel_for.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kelvo::pool {
namespace {

using namespace std::chrono_literals;

std::size_t stackSize() {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    std::size_t size = 0;
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
    return size;
}

// Sizing thousands of small folders runs one job each: a thread started per
// job (and its deep stack mapped and unmapped) cost more than the walks.
TEST(WorkerPool, JobsFromOutsideRunOnAKeptDriverWithTheDeepStack) {
    pid_t first = 0;
    pid_t second = 0;
    std::size_t stack = 0;
    run([&] {
        first = gettid();
        stack = stackSize();
    });
    run([&] { second = gettid(); });
    EXPECT_NE(first, gettid()) << "not on the caller's stack";
    EXPECT_GE(stack, kStackBytes);
    EXPECT_EQ(first, second) << "the first job's driver drives the next";
}

TEST(WorkerPool, AFailureReachesItsCallerAndAJobInsideAJobRunsInline) {
    EXPECT_THROW(run([] { throw std::runtime_error("walk failed"); }), std::runtime_error);
    pid_t outer = 0;
    pid_t inner = 0;
    run([&] {
        outer = gettid();
        run([&] { inner = gettid(); });
    });
    EXPECT_EQ(outer, inner);
}

TEST(WorkerPool, JobsFromManyThreadsAtOnceAllRun) {
    std::atomic<int> ran = 0;
    std::vector<std::thread> callers;
    for (int caller = 0; caller < 16; ++caller)
        callers.emplace_back([&] {
            for (int job = 0; job < 40; ++job)
                run([&] { tbb::parallel_for(0, 8, [&](int) { ran.fetch_add(1, std::memory_order_relaxed); }); });
        });
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(ran.load(), 16 * 40 * 8);
}

// A busy driver never holds up another caller's job: that job gets a driver
// of its own, even while the first job waits for it.
TEST(WorkerPool, AJobWaitingOnAnotherCallersJobIsNotQueuedBehindIt) {
    std::promise<void> ran;
    std::future<void> seen = ran.get_future();
    std::thread other([&] {
        std::this_thread::sleep_for(20ms);
        run([&] { ran.set_value(); });
    });
    std::future_status status = std::future_status::timeout;
    run([&] { status = seen.wait_for(10s); });
    other.join();
    EXPECT_EQ(status, std::future_status::ready);
}

}  // namespace
}  // namespace kelvo::pool
