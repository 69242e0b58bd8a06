/*
 * Runs one callable on several threads and joins them before it returns, carrying the first
 * exception back to the caller.
 */
#include "engine/base/background_threads.h"

#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace kelvo::pool {

void run_on_own_threads(std::size_t count, const std::function<void()>& job) {
    std::mutex lock;
    std::exception_ptr first_error;
    auto work = [&] {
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
        // Growth can no longer throw once threads are running; a count of 0 starts none and
        // returns.
        threads.reserve(count);
        try {
            for (std::size_t i = 0; i < count; ++i) threads.emplace_back(work);
        } catch (const std::system_error& error) {
            // With a count of 8 and a failed fourth start, three threads carry on and the error is
            // dropped.
            if (threads.empty()) throw std::runtime_error(std::string("cannot start a scanning thread: ") + error.what());
        }
    }
    if (first_error) std::rethrow_exception(first_error);
}

}  // namespace kelvo::pool
