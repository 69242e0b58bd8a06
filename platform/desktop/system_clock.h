#pragma once
// The machine's wall clock.

#include "platform/desktop/clock.h"

namespace kelvo::platform {

class SystemClock : public Clock {
public:
    std::chrono::system_clock::time_point now() const override;
};

}  // namespace kelvo::platform
