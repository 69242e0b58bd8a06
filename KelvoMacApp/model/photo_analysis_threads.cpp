#include "KelvoMacApp/model/photo_analysis_threads.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <tbb/task_arena.h>

namespace kelvo::app {

struct PhotoAnalysisThreads::Shared {
    explicit Shared(std::size_t count)
        : count(count), arena(static_cast<int>(count), static_cast<unsigned>(count)) {}

    // Takes jobs until told to stop and none is left. Each job runs inside
    // the arena, so the oneTBB tasks it starts are run by these threads and
    // by no worker.
    void work(const std::stop_token& stop) {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                if (!ready.wait(lock, stop, [this] { return !jobs.empty(); })) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            try {
                arena.execute(job);
            } catch (...) {
                // the job's own result is its report; the thread goes on
            }
        }
    }

    const std::size_t count;
    // Every slot kept for these threads: no oneTBB worker enters.
    tbb::task_arena arena;
    std::mutex mutex;
    std::condition_variable_any ready;
    std::deque<std::function<void()>> jobs;
    std::vector<std::jthread> threads;  // last: stopped and joined first
};

PhotoAnalysisThreads::PhotoAnalysisThreads(std::size_t count) : shared_(std::make_unique<Shared>(count)) {}

PhotoAnalysisThreads::~PhotoAnalysisThreads() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->jobs.clear();
    }
    shared_->threads.clear();  // each jthread asks its thread to stop, then joins it
}

void PhotoAnalysisThreads::stop() {
    std::vector<std::jthread> ending;
    {
        std::lock_guard lock(shared_->mutex);
        ending.swap(shared_->threads);
    }
    ending.clear();  // each thread takes what is left, then sees the stop and ends
}

void PhotoAnalysisThreads::run(std::function<void()> job) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->jobs.push_back(std::move(job));
        if (shared_->threads.empty())
            for (std::size_t i = 0; i < shared_->count; ++i)
                shared_->threads.emplace_back([shared = shared_.get()](std::stop_token stop) { shared->work(stop); });
    }
    shared_->ready.notify_one();
}

}  // namespace kelvo::app
