#pragma once
// Positions of a list's keys by key, for a keyed diff: an open-addressed
// table of (hash, position) pairs over the list's own strings, so a key is
// hashed once and nothing is allocated per key. The table reads `keys`
// without copying them: `keys` must outlive it, and a key already filed
// must not change.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::app {

class KeyPositions {
public:
    // Room for up to `count` keys of `keys`, none filed yet.
    KeyPositions(const std::vector<std::string>& keys, std::size_t count)
        : keys_(keys), slots_(std::bit_ceil(std::max<std::size_t>(2 * count, 8))) {}

    // Files the key at `at` and answers `at`; when an equal key is filed
    // already, files nothing and answers that key's position.
    int add(int at) {
        std::string_view key = keys_[std::size_t(at)];
        std::uint32_t hash = hashOf(key);
        std::size_t slot = hash & mask();
        for (; slots_[slot].at >= 0; slot = (slot + 1) & mask())
            if (slots_[slot].hash == hash && keys_[std::size_t(slots_[slot].at)] == key) return slots_[slot].at;
        slots_[slot] = {.hash = hash, .at = at};
        return at;
    }

    // The position of the filed key equal to `key`, or -1.
    int find(std::string_view key) const {
        std::uint32_t hash = hashOf(key);
        for (std::size_t slot = hash & mask(); slots_[slot].at >= 0; slot = (slot + 1) & mask())
            if (slots_[slot].hash == hash && keys_[std::size_t(slots_[slot].at)] == key) return slots_[slot].at;
        return -1;
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        int at = -1;  // -1: empty
    };

    static std::uint32_t hashOf(std::string_view key) { return std::uint32_t(std::hash<std::string_view>{}(key)); }
    std::size_t mask() const { return slots_.size() - 1; }

    const std::vector<std::string>& keys_;
    std::vector<Slot> slots_;  // at most half full, so every probe ends at an empty slot
};

}  // namespace kelvo::app
