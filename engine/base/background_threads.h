#pragma once
// Threads of their own, in the scheduler's idle class, for long work the
// person waits on without watching (a malware scan): while it runs, the
// app's window, the tool's terminal and the person's other programs get a
// processor first, and a processor running only such threads counts as free
// when one of them wakes.
//
// The threads start for one call and end with it. The pool's workers are
// never lowered: an unprivileged process cannot raise a thread's priority
// again, so a lowered pool worker would slow every later job it ran.

#include <cstddef>
#include <functional>

namespace kelvo::pool {

// Runs `job` once on each of `count` threads started for it, each in the idle
// scheduling class (SCHED_IDLE), and returns when all have finished; the
// calling thread keeps its own priority, and nothing else ever runs on the
// lowered threads. Where the system refuses the idle class, the jobs run at
// the caller's priority. The jobs share out their work themselves: a thread
// that could not be started leaves its share to the others, and only when
// none started does the call throw. The first exception a job throws is
// rethrown here once every thread has ended.
void run_in_background(std::size_t count, const std::function<void()>& job);

}  // namespace kelvo::pool
