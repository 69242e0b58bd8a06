#include "engine/base/background_threads.h"

#include <pthread.h>
#include <sched.h>

#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace kelvo::pool {

namespace {

void lower_this_thread() {
    // Entering the idle class needs no privilege; a sandbox that refuses it
    // anyway leaves the work at the caller's priority, slower for the window
    // but never wrong.
    const sched_param unused{};
    (void)pthread_setschedparam(pthread_self(), SCHED_IDLE, &unused);
}

}  // namespace

void run_in_background(std::size_t count, const std::function<void()>& job) {
    std::mutex lock;
    std::exception_ptr first_error;
    auto work = [&] {
        lower_this_thread();
        try {
            job();
        } catch (...) {
            const std::lock_guard guard(lock);
            if (!first_error) first_error = std::current_exception();
        }
    };
    {
        // Declared after what the threads use, so they are joined before it goes.
        std::vector<std::jthread> threads;
        threads.reserve(count);
        try {
            for (std::size_t i = 0; i < count; ++i) threads.emplace_back(work);
        } catch (const std::system_error& error) {
            if (threads.empty()) throw std::runtime_error(std::string("cannot start a background thread: ") + error.what());
        }
    }
    if (first_error) std::rethrow_exception(first_error);
}

}  // namespace kelvo::pool
