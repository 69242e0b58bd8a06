// The scan's own analysis threads: every job runs, on no more threads than
// asked and never on the caller's; the oneTBB work a job starts stays on
// them; a throwing job leaves its thread working; a stop finishes the jobs
// given and the next job starts the threads again; the end drops what has
// not started and waits for what has.
#include <gtest/gtest.h>

#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "KelvoMacApp/model/photo_analysis_threads.h"

namespace kelvo::app {
namespace {

using namespace std::chrono_literals;

// Thread ids seen, and a count of finished jobs to wait for.
struct Seen {
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::thread::id> threads;
    int finished = 0;

    void note() {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
    }
    void finish() {
        {
            std::lock_guard lock(mutex);
            ++finished;
        }
        changed.notify_all();
    }
    bool waitFor(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return finished >= count; });
    }
};

TEST(PhotoAnalysisThreads, RunsEveryJobOnItsOwnFewThreadsWithTheirOneTbbWork) {
    constexpr int kThreads = 4;
    constexpr int kJobs = 40;
    PhotoAnalysisThreads threads(kThreads);
    Seen seen;
    std::set<std::thread::id> jobThreads;
    std::mutex jobMutex;
    for (int i = 0; i < kJobs; ++i) {
        threads.run([&] {
            {
                std::lock_guard lock(jobMutex);
                jobThreads.insert(std::this_thread::get_id());
            }
            // As an analysis does: measures on a task group, OpenCV-style loops inside.
            tbb::task_group group;
            for (int t = 0; t < 3; ++t)
                group.run([&] {
                    tbb::parallel_for(0, 64, [&](int) {
                        seen.note();
                        std::this_thread::sleep_for(50us);
                    });
                });
            seen.note();
            group.wait();
            seen.finish();
        });
    }
    ASSERT_TRUE(seen.waitFor(kJobs));
    EXPECT_LE(jobThreads.size(), std::size_t{kThreads});
    EXPECT_FALSE(jobThreads.contains(std::this_thread::get_id()));
    std::lock_guard lock(seen.mutex);
    for (auto id : seen.threads) EXPECT_TRUE(jobThreads.contains(id)) << "oneTBB work left the analysis threads";
}

TEST(PhotoAnalysisThreads, RunsAsManyJobsAtOnceAsItHasThreads) {
    constexpr int kThreads = 4;
    PhotoAnalysisThreads threads(kThreads);
    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0;
    Seen seen;
    for (int i = 0; i < kThreads; ++i)
        threads.run([&] {
            std::unique_lock lock(mutex);
            ++inside;
            changed.notify_all();
            // Each waits for all the others: one thread short and none ends on its own.
            if (changed.wait_for(lock, 10s, [&] { return inside == kThreads; })) {
                lock.unlock();
                seen.finish();
            }
        });
    EXPECT_TRUE(seen.waitFor(kThreads));
}

TEST(PhotoAnalysisThreads, AThrowingJobLeavesItsThreadWorking) {
    PhotoAnalysisThreads threads(1);
    Seen seen;
    threads.run([] { throw std::runtime_error("decoder failed"); });
    threads.run([] { throw 7; });
    threads.run([&] { seen.finish(); });
    EXPECT_TRUE(seen.waitFor(1));
}

TEST(PhotoAnalysisThreads, StopWaitsForTheJobsGivenAndALaterJobStartsThemAgain) {
    PhotoAnalysisThreads threads(1);
    std::atomic<int> done = 0;
    for (int i = 0; i < 3; ++i)
        threads.run([&] {
            std::this_thread::sleep_for(20ms);
            ++done;
        });
    threads.stop();
    EXPECT_EQ(done, 3);
    threads.stop();  // nothing running: returns
    Seen seen;
    threads.run([&] { seen.finish(); });
    EXPECT_TRUE(seen.waitFor(1));
}

TEST(PhotoAnalysisThreads, EndingDropsWaitingJobsAndWaitsForRunningOnes) {
    std::atomic<bool> started = false, finished = false, waitingRan = false;
    {
        PhotoAnalysisThreads threads(1);
        threads.run([&] {
            started = true;
            std::this_thread::sleep_for(200ms);
            finished = true;
        });
        threads.run([&] { waitingRan = true; });
        while (!started) std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(finished);
    EXPECT_FALSE(waitingRan);
}

}  // namespace
}  // namespace kelvo::app
