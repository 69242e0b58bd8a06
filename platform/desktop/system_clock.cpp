/*
 * Reads the standard library's system clock afresh on every call.
 */
#include "platform/desktop/system_clock.h"

namespace kelvo::platform {

std::chrono::system_clock::time_point SystemClock::now() const { return std::chrono::system_clock::now(); }

}  // namespace kelvo::platform
