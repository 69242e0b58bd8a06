#pragma once
// Engine times are whole seconds since 1970 in signed 64 bits; a clock that
// reads earlier than 1970 gives 0. The clock is passed in so that expiry and
// the history window can be tested at exact seconds.

#include <chrono>
#include <cstdint>
#include <functional>

namespace kelvo {

// The system clock in whole seconds since 1970, or 0 before 1970.
std::int64_t unix_seconds();

struct Clock {
    std::function<std::int64_t()> now = unix_seconds;

    std::int64_t now_seconds() const { return now(); }
    static Clock system() { return {}; }
};

// Whole milliseconds from `start` to now on the steady clock, for the elapsed
// time a scan reports.
inline std::uint64_t whole_milliseconds_since(std::chrono::steady_clock::time_point start) {
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace kelvo
