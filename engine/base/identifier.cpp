/*
 * Folds the clock, the process id and a shared counter into one 64-bit value, scrambles it and
 * prints it as hexadecimal text.
 */
#include "engine/base/identifier.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace kelvo {

namespace {

constexpr std::uint64_t kMixing = 0x6b656c766f2d6964ULL;
constexpr std::uint64_t kCounterSpread = 0x9E3779B97F4A7C15ULL;  // odd, so distinct counts stay distinct

std::atomic<std::uint64_t> g_counter{0};

}  // namespace

std::string new_identifier() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    std::uint64_t x = kMixing;
    if (since.count() >= 0) {
        const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
        x ^= static_cast<std::uint64_t>(nanos);
    }
    // Shifted into the upper half, away from the clock's fastest-changing bits.
    x ^= static_cast<std::uint64_t>(::getpid()) << 32;
    x ^= g_counter.fetch_add(1, std::memory_order_relaxed) * kCounterSpread;
    // Each of the three steps can be undone, so different values of x never end as the same text.
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(x));
    return text;
}

}  // namespace kelvo
