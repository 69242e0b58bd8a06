/*
 * Checks the queue's promises on order, concurrency, results and failures. The tests count jobs
 * that are inside their body at the same time, or make one job depend on another, to tell how many
 * the queue lets run together.
 */
#include "engine/base/work_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace kelvo::pool {
namespace {

using namespace std::chrono_literals;

TEST(WorkQueue, SerialRunsOneJobAtATimeInOrder) {
    std::vector<int> order;
    std::atomic<int> running = 0;
    bool overlapped = false;
    {
        WorkQueue queue(WorkQueue::kSerial);
        for (int i = 0; i < 50; ++i)
            queue.post([&, i] {
                // A count other than 0 on entry means another job has not left yet.
                if (running.fetch_add(1) != 0) overlapped = true;
                // Keeps each job inside long enough for an overlap to show.
                std::this_thread::sleep_for(50us);
                order.push_back(i);
                running.fetch_sub(1);
            });
    }  // going away runs everything queued
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_FALSE(overlapped);
}

TEST(WorkQueue, SubmitGivesTheResultOrTheException) {
    WorkQueue queue(WorkQueue::kSerial);
    auto value = queue.submit([] { return 42; });
    // The exception is kept in the future and thrown again by get, on the test's own thread.
    auto failure = queue.submit([]() -> int { throw std::runtime_error("no"); });
    EXPECT_EQ(value.get(), 42);
    EXPECT_THROW(failure.get(), std::runtime_error);
    // The queue still works after a job threw.
    EXPECT_EQ(queue.submit([] { return 7; }).get(), 7);
}

TEST(WorkQueue, BoundedLetsALaterJobRunWhileAnEarlierOneWaits) {
    WorkQueue queue(2);
    std::promise<void> released;
    // A future can only be moved, so this job is move-only too and submit has to accept such a
    // callable.
    auto waiting = queue.submit([gate = released.get_future()]() mutable { gate.get(); });
    // Only a second thread can run this while the first job waits for it.
    auto releasing = queue.submit([&] { released.set_value(); });
    // The time limit turns a queue that runs one job at a time into a failed check here.
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    releasing.get();
}

TEST(WorkQueue, BoundedNeverRunsMoreThanItsLimit) {
    std::atomic<int> running = 0, most = 0;
    {
        WorkQueue queue(3);
        for (int i = 0; i < 40; ++i)
            queue.post([&] {
                const int now = running.fetch_add(1) + 1;
                // Raises the maximum to this job's count without a lock. A failed exchange reloads
                // seen, so the loop ends once the stored maximum is at least now: with 2 stored, a
                // job counting 3 writes it and one counting 1 does nothing.
                for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
                }
                std::this_thread::sleep_for(200us);
                running.fetch_sub(1);
            });
    }
    EXPECT_LE(most.load(), 3);
    // Shows that the jobs ran at all; without it an idle queue would pass.
    EXPECT_GE(most.load(), 1);
}

}  // namespace
}  // namespace kelvo::pool
