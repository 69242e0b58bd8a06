#pragma once
// One-shot timers on the main thread.

#include <chrono>
#include <functional>

namespace kelvo::platform {

class Timers {
public:
    virtual ~Timers() = default;
    // Runs `action` on the main thread once `delay` has passed.
    virtual void after(std::chrono::milliseconds delay, std::function<void()> action) = 0;
};

}  // namespace kelvo::platform
