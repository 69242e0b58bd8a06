#include "engine/base/worker_pool.h"

#include <pthread.h>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/task_arena.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace kelvo::pool {

namespace {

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
};

void* drive(void* arg) {
    auto* job = static_cast<Job*>(arg);
    try {
        pool().arena.execute([&] { (*job->work)(); });
    } catch (...) {
        job->error = std::current_exception();
    }
    return nullptr;
}

}  // namespace

void run(const std::function<void()>& job) {
    // Already on one of the pool's threads (a scan sizing items with the walk):
    // run inline. Waiting here for a new driver thread to get an arena slot
    // could hold the very slot it needs.
    if (tbb::this_task_arena::current_thread_index() != tbb::task_arena::not_initialized) {
        job();
        return;
    }
    // The driving thread takes tasks too, so it gets the workers' deep stack
    // rather than running the job on whatever stack the caller has.
    Job state{&job, nullptr};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kStackBytes);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, drive, &state);
    pthread_attr_destroy(&attr);
    if (rc != 0) throw std::runtime_error(std::string("cannot start a worker thread: ") + std::strerror(rc));
    pthread_join(thread, nullptr);
    if (state.error) std::rethrow_exception(state.error);
}

int concurrency() { return pool().arena.max_concurrency(); }

}  // namespace kelvo::pool
