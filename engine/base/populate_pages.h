#pragma once
// Maps the pages of a memory range in one call rather than one fault each:
// on a virtual machine a first-touch fault can cost more than writing the
// page, so a large block about to be written from one thread is worth
// populating from several first.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kelvo::memory {

// Makes the pages holding [start, start + bytes) present and writable, as if
// each had been written, without changing a byte (madvise MADV_POPULATE_WRITE).
// The range must lie in memory the caller owns. Best effort: false when the
// system refused (an older kernel, not enough memory); the pages are then
// mapped by their first write as usual.
bool populate_for_writing(void* start, std::size_t bytes);

// The same, split over the worker pool in slices; call it inside pool::run.
void populate_for_writing_in_parallel(void* start, std::size_t bytes);

// Below this many bytes a range is left to its first writes: the call would
// cost about as much as the few faults it saves.
inline constexpr std::size_t kBytesWorthPopulating = 64 * 1024;

// Populates, from this thread, the reserved room after the `skip` first
// elements of `items` for `count` elements (no further than its capacity),
// when that much is worth it; for a vector about to be filled element by
// element.
template <typename T>
void populate_room(std::vector<T>& items, std::size_t skip, std::size_t count) {
    if (skip >= items.capacity()) return;
    const std::size_t bytes = std::min(count, items.capacity() - skip) * sizeof(T);
    if (bytes >= kBytesWorthPopulating) populate_for_writing(items.data() + skip, bytes);
}

}  // namespace kelvo::memory
