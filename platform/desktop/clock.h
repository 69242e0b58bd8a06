#pragma once
// The current time, behind an interface so tests can move it by hand.

#include <chrono>

namespace kelvo::platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;
};

}  // namespace kelvo::platform
