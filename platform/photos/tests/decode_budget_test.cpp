// The budget of decoded bytes: what fits is granted at once, what does not
// waits for a release, and a request above the whole budget runs alone.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/photos/codecs/decode_budget.h"

namespace kelvo::platform {
namespace {

using namespace std::chrono_literals;

// Starts a thread that takes `bytes` and records that it got them.
std::jthread taker(DecodeBudget& budget, std::size_t bytes, std::atomic<bool>& got) {
    return std::jthread([&budget, bytes, &got] {
        const auto lease = budget.acquire(bytes);
        got = true;
    });
}

TEST(DecodeBudget, GrantsWhatFitsAndReturnsItWithTheLease) {
    DecodeBudget budget(100);
    {
        const auto a = budget.acquire(60);
        const auto b = budget.acquire(40);
        EXPECT_EQ(budget.held(), 100u);
    }
    EXPECT_EQ(budget.held(), 0u);
}

TEST(DecodeBudget, WaitsForRoomAndRunsAnOversizedRequestAlone) {
    struct Case {
        std::size_t held, asked;
    };
    for (const auto& c : {Case{60, 41}, Case{1, 250}}) {
        DecodeBudget budget(100);
        std::atomic<bool> got = false;
        std::jthread waiting;
        {
            const auto first = budget.acquire(c.held);
            waiting = taker(budget, c.asked, got);
            std::this_thread::sleep_for(50ms);
            EXPECT_FALSE(got) << c.asked << " granted beside " << c.held;
        }
        waiting.join();
        EXPECT_TRUE(got) << c.asked << " never granted";
        EXPECT_EQ(budget.held(), 0u);
    }
}

}  // namespace
}  // namespace kelvo::platform
