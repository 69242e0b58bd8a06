#pragma once
// Threads of their own for one long job the person waits on (a malware
// scan), started for one call and ended with it. They keep the caller's
// scheduling class: in the idle class such a job starves behind any other
// busy program on the machine. How many there are is the caller's way of
// leaving processors to others (an app's window).

#include <cstddef>
#include <functional>

namespace kelvo::pool {

// Runs `job` once on each of `count` threads started for it, in the caller's
// scheduling class, and returns when all have finished; nothing else ever
// runs on those threads. The jobs share out their work themselves: a thread
// that could not be started leaves its share to the others, and only when
// none started does the call throw. The first exception a job throws is
// rethrown here once every thread has ended.
void run_on_own_threads(std::size_t count, const std::function<void()>& job);

}  // namespace kelvo::pool
