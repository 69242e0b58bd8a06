#pragma once
// One worker thread taking jobs from a first-in, first-out queue: the store's
// operations run one at a time, each to its end, in the order they were
// handed in. Going away runs every job still queued, then joins the worker.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace kelvo::kit {

class SerialExecutor {
public:
    SerialExecutor();
    ~SerialExecutor();
    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;

    // Queues `job`; the future gets its result.
    template <class Job>
    auto submit(Job job) -> std::future<decltype(job())> {
        std::packaged_task<decltype(job())()> task(std::move(job));
        auto result = task.get_future();
        enqueue(std::move(task));
        return result;
    }

private:
    void enqueue(std::move_only_function<void()> job);
    void work();

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::move_only_function<void()>> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace kelvo::kit
