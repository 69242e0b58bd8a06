#pragma once
// Timers that fire only when a test says so.

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "platform/desktop/timers.h"

namespace kelvo::platform {

class ManualTimers : public Timers {
public:
    void after(std::chrono::milliseconds delay, std::function<void()> action) override {
        pending.emplace_back(delay, std::move(action));
    }
    // Runs every timer set so far (not those they set in turn).
    void fireAll() {
        auto due = std::exchange(pending, {});
        for (auto& [delay, action] : due) action();
    }

    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> pending;
};

}  // namespace kelvo::platform
