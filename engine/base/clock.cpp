/*
 * Reads the system clock, drops the fraction of a second and raises a negative count to 0.
 */
#include "engine/base/clock.h"

#include <chrono>

namespace kelvo {

std::int64_t unix_seconds() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    return seconds < 0 ? 0 : static_cast<std::int64_t>(seconds);
}

}  // namespace kelvo
