#include "engine/base/worker_pool.h"

#include <pthread.h>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/task_arena.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>

namespace kelvo::pool {

namespace {

// How long a driver with nothing to do waits for the next job before it ends.
constexpr std::chrono::seconds kDriverIdle{30};

struct Pool {
    // The stack size must be set before the first worker starts, so it lives
    // as long as the process.
    tbb::global_control stack{tbb::global_control::thread_stack_size, kStackBytes};
    tbb::task_arena arena{tbb::info::default_concurrency()};
};

Pool& pool() {
    static Pool instance;
    return instance;
}

struct Job {
    const std::function<void()>* work;
    std::exception_ptr error;
    bool done = false;
};

// The threads that drive jobs from outside the pool into it. Starting one per
// job cost a deep stack mapped and unmapped each time, which dominated many
// small jobs (sizing thousands of small folders one by one); a driver stays
// for the next job instead, and more start only while every one is busy.
struct Drivers {
    std::mutex lock;
    std::condition_variable queued;
    std::condition_variable finished;
    std::deque<Job*> jobs;
    std::size_t waiting = 0;  // drivers blocked waiting for a job
};

// Never destroyed: drivers may still be waiting on it while the process ends.
Drivers& drivers() {
    static Drivers* instance = new Drivers;
    return *instance;
}

void execute(Job& job) {
    try {
        pool().arena.execute([&] { (*job.work)(); });
    } catch (...) {
        job.error = std::current_exception();
    }
}

void* drive(void*) {
    Drivers& shared = drivers();
    std::unique_lock guard(shared.lock);
    while (true) {
        ++shared.waiting;
        const bool given = shared.queued.wait_for(guard, kDriverIdle, [&] { return !shared.jobs.empty(); });
        --shared.waiting;
        if (!given) return nullptr;
        Job* job = shared.jobs.front();
        shared.jobs.pop_front();
        guard.unlock();
        execute(*job);
        guard.lock();
        job->done = true;
        shared.finished.notify_all();
    }
}

// Starts one more driver, detached, with the deep stack; 0 or the error number.
int startDriver() {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kStackBytes);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, drive, nullptr);
    pthread_attr_destroy(&attr);
    return rc;
}

}  // namespace

void run(const std::function<void()>& job) {
    // Already on one of the pool's threads (a scan sizing items with the walk):
    // run inline. Waiting here for a driver to get an arena slot could hold
    // the very slot it needs.
    if (tbb::this_task_arena::current_thread_index() != tbb::task_arena::not_initialized) {
        job();
        return;
    }
    // A driver takes tasks too, so the job gets the workers' deep stack
    // rather than running on whatever stack the caller has.
    Job state{&job, nullptr};
    Drivers& shared = drivers();
    std::unique_lock guard(shared.lock);
    shared.jobs.push_back(&state);
    if (shared.waiting >= shared.jobs.size()) {
        shared.queued.notify_one();
    } else if (const int rc = startDriver(); rc != 0) {
        std::erase(shared.jobs, &state);
        throw std::runtime_error(std::string("cannot start a worker thread: ") + std::strerror(rc));
    }
    shared.finished.wait(guard, [&] { return state.done; });
    guard.unlock();
    if (state.error) std::rethrow_exception(state.error);
}

int concurrency() { return pool().arena.max_concurrency(); }

}  // namespace kelvo::pool
