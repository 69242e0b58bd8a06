#pragma once
// A deterministic 64-bit generator (SplitMix64) and the shuffle that draws
// from it: the standard forward Fisher-Yates shuffle with Lemire's nearly
// divisionless bounded draw. The random deck is reproducible from its seed
// only through exactly these steps.

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "KelvoKit/KelvoCore/export.h"

namespace kelvo::kit {

class KELVOKIT_API SeededGenerator {
public:
    using result_type = std::uint64_t;

    explicit SeededGenerator(std::uint64_t seed) : state_(seed) {}  // 0 is a valid state

    std::uint64_t next();

    // A uniform random bit generator, so standard draws can use it too.
    std::uint64_t operator()() { return next(); }
    static constexpr std::uint64_t min() { return 0; }
    static constexpr std::uint64_t max() { return std::numeric_limits<std::uint64_t>::max(); }

    // A draw in [0, bound) for bound of 1 or more.
    std::uint64_t bounded(std::uint64_t bound);

private:
    std::uint64_t state_;
};

// Shuffles `items` in place; lists of 0 or 1 items leave the generator as it was.
template <class T>
void shuffle(std::vector<T>& items, SeededGenerator& generator) {
    const std::size_t n = items.size();
    if (n < 2) return;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(generator.bounded(n - i));
        if (k != 0) std::swap(items[i], items[i + k]);
    }
}

}  // namespace kelvo::kit
