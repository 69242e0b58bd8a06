#pragma once
// One-shot timers on the Qt event loop of the calling (main) thread.

#include "platform/desktop/timers.h"

namespace kelvo::platform {

class QtTimers : public Timers {
public:
    void after(std::chrono::milliseconds delay, std::function<void()> action) override;
};

}  // namespace kelvo::platform
