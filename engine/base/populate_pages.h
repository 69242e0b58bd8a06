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
// each had been written, without changing a byte (madvise MADV_POPULATE_WRITE);
// the whole 2 MiB-aligned blocks inside the range in transparent huge pages.
// The range must lie in memory the caller owns. Best effort: false when the
// system refused (an older kernel, not enough memory); the pages are then
// mapped by their first write as usual.
bool populate_for_writing(void* start, std::size_t bytes);

// Writes zeros over [start, start + bytes), split over the worker pool in
// slices, after the same advice on huge pages; call it inside pool::run. For
// storage that holds no values yet and is about to be written from one
// thread: on a virtual machine a page mapped by MADV_POPULATE_WRITE still
// costs about half a fault on its first write from user space, a page
// written once does not.
void touch_for_writing_in_parallel(void* start, std::size_t bytes);

// Below this many bytes a range is left to its first writes: the call would
// cost about as much as the few faults it saves.
inline constexpr std::size_t kBytesWorthPopulating = 64 * 1024;

// From this many bytes a vector's room is touched by the pool's workers
// together (isolated: a worker waiting for it takes no other task): mapping a
// few megabytes on one thread held up the end of a walk.
inline constexpr std::size_t kBytesToTouchTogether = 4 * 1024 * 1024;

// populate_for_writing, or touch_for_writing_in_parallel from
// kBytesToTouchTogether on, for a vector's room beyond its elements; from any
// thread.
void populate_room_bytes(void* start, std::size_t bytes);

// Populates the reserved room after the `skip` first elements of `items` for
// `count` elements (no further than its capacity, and never over an
// element), when that much is worth it; for a vector about to be filled
// element by element.
template <typename T>
void populate_room(std::vector<T>& items, std::size_t skip, std::size_t count) {
    if (skip >= items.capacity()) return;
    const std::size_t bytes = std::min(count, items.capacity() - skip) * sizeof(T);
    if (bytes >= kBytesWorthPopulating) populate_room_bytes(items.data() + skip, bytes);
}

}  // namespace kelvo::memory
