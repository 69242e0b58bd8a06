/*
 * Checks the form of a new identifier and that identifiers made concurrently differ.
 */
#include "engine/base/identifier.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace kelvo {
namespace {

TEST(Identifier, SixteenLowerCaseHexDigits) {
    const std::string id = new_identifier();
    ASSERT_EQ(id.size(), 16u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
}

TEST(Identifier, NoCollisionsWhenMadeInTheSameTickOnManyThreads) {
    std::mutex lock;
    std::set<std::string> seen;
    std::vector<std::thread> threads;
    constexpr int kThreads = 8, kEach = 20000;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // Each thread gathers its identifiers privately and takes the lock once at the end, so
            // the lock does not space out their creation.
            std::vector<std::string> mine;
            for (int i = 0; i < kEach; ++i) mine.push_back(new_identifier());
            std::lock_guard guard(lock);
            seen.insert(mine.begin(), mine.end());
        });
    }
    for (auto& t : threads) t.join();
    // The set drops duplicates, so a single collision among the 160000 would leave it smaller.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kEach));
}

}  // namespace
}  // namespace kelvo
