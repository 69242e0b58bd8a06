#pragma once
// The engine's one data-parallel worker pool (oneTBB): one worker per processor,
// nested parallel loops allowed, and every thread that runs its tasks has a
// stack deep enough for the deepest folder trees.
//
// Walks and scans call pool::run with the whole parallel job; inside it they
// use tbb::parallel_for, tbb::parallel_invoke or tbb::task_group freely. The
// calling thread blocks until the job is done. A malware scan's file
// scanning runs on threads of its own instead (background_threads.h), as
// many as its caller leaves room for.

#include <exception>
#include <functional>

namespace kelvo::pool {

// Stack size of the pool's workers and of the thread that drives a job.
inline constexpr std::size_t kStackBytes = 64u << 20;

// Runs `job` inside the pool and returns when it has finished; called from a
// task already running in the pool, it runs the job inline. A job from
// outside is driven by a thread with the deep stack, kept a while for the
// next job. An exception thrown by the job (or by any task it waited for) is
// rethrown here.
void run(const std::function<void()>& job);

// Number of workers (the number of processors).
int concurrency();

}  // namespace kelvo::pool
