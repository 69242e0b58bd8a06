#include "KelvoKit/KelvoCore/seeded_generator.h"

namespace kelvo::kit {

namespace {
// The 128-bit product of Lemire's draw; a GCC extension, hence the marker.
__extension__ using UInt128 = unsigned __int128;
}  // namespace

std::uint64_t SeededGenerator::next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t SeededGenerator::bounded(std::uint64_t bound) {
    UInt128 m = static_cast<UInt128>(next()) * bound;
    if (static_cast<std::uint64_t>(m) < bound) {
        const std::uint64_t threshold = (0 - bound) % bound;  // (2^64 - bound) mod bound
        while (static_cast<std::uint64_t>(m) < threshold) {
            m = static_cast<UInt128>(next()) * bound;
        }
    }
    return static_cast<std::uint64_t>(m >> 64);
}

}  // namespace kelvo::kit
