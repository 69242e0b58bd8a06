#pragma once
// Jobs run on threads of the queue's own, beside the data-parallel worker pool:
// for work that waits (a database, a network peer) and must not hold a pool
// worker. Two forms:
// - serial (WorkQueue(WorkQueue::kSerial)): one thread; jobs run one at a
//   time, each to its end, in the order they were handed in;
// - bounded (WorkQueue(n)): up to n threads, a new one started only
//   when no started one is idle; jobs start in the order they were handed in,
//   so while fewer than n run, a long job holds up nothing queued behind it.
//
// Thread model: post and submit may be called from any thread, a job included.
// A job given to post must not throw; one given to submit keeps its exception
// for the future. Going away runs every job still queued, then joins the
// threads; it must not happen on one of the queue's own threads.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvo::pool {

class WorkQueue {
public:
    static constexpr std::size_t kSerial = 1;

    // Up to `maxThreads` threads (0 is taken as 1), none started yet.
    explicit WorkQueue(std::size_t maxThreads) : maxThreads_(maxThreads < 1 ? 1 : maxThreads) {}
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Queues `job`.
    void post(std::move_only_function<void()> job);

    // Queues `job`; the future gets its result or its exception.
    template <class Job>
    auto submit(Job job) -> std::future<decltype(job())> {
        std::packaged_task<decltype(job())()> task(std::move(job));
        auto result = task.get_future();
        post(std::move(task));
        return result;
    }

private:
    void work();

    const std::size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::move_only_function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace kelvo::pool
