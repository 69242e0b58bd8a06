#include "KelvoKit/KelvoStore/serial_executor.h"

namespace kelvo::kit {

SerialExecutor::SerialExecutor() : worker_([this] { work(); }) {}

SerialExecutor::~SerialExecutor() {
    {
        std::scoped_lock guard(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void SerialExecutor::enqueue(std::move_only_function<void()> job) {
    {
        std::scoped_lock guard(lock_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SerialExecutor::work() {
    for (;;) {
        std::move_only_function<void()> job;
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and nothing left to run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // A packaged task keeps its job's exception for the caller's future.
        job();
    }
}

}  // namespace kelvo::kit
