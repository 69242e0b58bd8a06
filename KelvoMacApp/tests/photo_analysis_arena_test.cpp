// The analyses' arena: jobs from the app's pool run in it on the pool's
// threads, the oneTBB work a job starts stays on the threads of the jobs, as
// many run at once as it has slots, and a throwing job leaves it working.
#include <gtest/gtest.h>

// oneTBB before Qt: Qt's `emit` keyword would rename oneTBB's own.
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "KelvoMacApp/model/photo_analysis_arena.h"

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

TEST(PhotoAnalysisArena, KeepsEachJobsOneTbbWorkOnTheJobsThreads) {
    constexpr int kSlots = 4;
    constexpr int kJobs = 40;
    PhotoAnalysisArena arena(kSlots);
    QThreadPool pool;
    pool.setMaxThreadCount(kSlots);
    Seen seen;
    std::set<std::thread::id> jobThreads;
    std::mutex jobMutex;
    for (int i = 0; i < kJobs; ++i) {
        pool.start([&] {
            arena.run([&] {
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
        });
    }
    ASSERT_TRUE(seen.waitFor(kJobs));
    pool.waitForDone();
    EXPECT_LE(jobThreads.size(), std::size_t{kSlots});
    EXPECT_FALSE(jobThreads.contains(std::this_thread::get_id()));
    std::lock_guard lock(seen.mutex);
    for (auto id : seen.threads) EXPECT_TRUE(jobThreads.contains(id)) << "oneTBB work left the analyses' threads";
}

TEST(PhotoAnalysisArena, RunsAsManyJobsAtOnceAsItHasSlots) {
    constexpr int kSlots = 4;
    PhotoAnalysisArena arena(kSlots);
    QThreadPool pool;
    pool.setMaxThreadCount(kSlots);
    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0;
    Seen seen;
    for (int i = 0; i < kSlots; ++i)
        pool.start([&] {
            arena.run([&] {
                std::unique_lock lock(mutex);
                ++inside;
                changed.notify_all();
                // Each waits for all the others: one slot short and none ends on its own.
                if (changed.wait_for(lock, 10s, [&] { return inside == kSlots; })) {
                    lock.unlock();
                    seen.finish();
                }
            });
        });
    EXPECT_TRUE(seen.waitFor(kSlots));
    pool.waitForDone();
}

TEST(PhotoAnalysisArena, AThrowingJobLeavesItWorking) {
    PhotoAnalysisArena arena(1);
    Seen seen;
    arena.run([] { throw std::runtime_error("decoder failed"); });
    arena.run([] { throw 7; });
    arena.run([&] { seen.finish(); });
    EXPECT_TRUE(seen.waitFor(1));
}

}  // namespace
}  // namespace kelvo::app
