/*
 * Runs posted jobs on threads that post starts on demand; one mutex guards the queue, the idle
 * count and the stop flag.
 */
#include "engine/base/work_queue.h"

namespace kelvo::pool {

WorkQueue::~WorkQueue() {
    {
        std::scoped_lock guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WorkQueue::post(std::move_only_function<void()> job) {
    {
        std::scoped_lock guard(mutex_);
        jobs_.push_back(std::move(job));
        // A woken thread still counts as idle until it retakes the mutex, so idle threads are
        // weighed against queued jobs: one idle and two queued starts another.
        if (idle_ < jobs_.size() && threads_.size() < maxThreads_) threads_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
}

void WorkQueue::work() {
    std::unique_lock guard(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (jobs_.empty()) return;  // stopping, and nothing left to run
        std::move_only_function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        guard.unlock();
        job();
        // The job's captures go before the lock is taken again.
        job = nullptr;
        guard.lock();
    }
}

}  // namespace kelvo::pool
