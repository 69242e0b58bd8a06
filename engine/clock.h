#pragma once
// Engine times are whole seconds since 1970 in signed 64 bits; a clock that
// reads earlier than 1970 gives 0. The clock is passed in so that expiry and
// the history window can be tested at exact seconds.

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

}  // namespace kelvo
