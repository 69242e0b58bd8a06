/*
 * Holds one time point, which now() returns unchanged until advance() shifts it or set() replaces
 * it.
 */
#pragma once
// A clock that stands still until a test moves it.

#include <chrono>

#include "platform/desktop/clock.h"

namespace kelvo::platform {

class FakeClock : public Clock {
public:
    // The default start is a fixed instant, so a test's results do not depend on the real time.
    explicit FakeClock(std::chrono::system_clock::time_point start = std::chrono::system_clock::time_point{
                           std::chrono::seconds{1'700'000'000}})
        : now_(start) {}
    std::chrono::system_clock::time_point now() const override { return now_; }
    void advance(std::chrono::system_clock::duration by) { now_ += by; }
    void set(std::chrono::system_clock::time_point at) { now_ = at; }

private:
    std::chrono::system_clock::time_point now_;
};

}  // namespace kelvo::platform
