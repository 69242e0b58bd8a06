#pragma once
// Maps the pages of a memory range in one call rather than one fault each:
// on a virtual machine a first-touch fault can cost more than writing the
// page, so a large block about to be written from one thread is worth
// populating from several first.

#include <cstddef>

namespace kelvo::memory {

// Makes the pages holding [start, start + bytes) present and writable, as if
// each had been written, without changing a byte (madvise MADV_POPULATE_WRITE).
// The range must lie in memory the caller owns. Best effort: false when the
// system refused (an older kernel, not enough memory); the pages are then
// mapped by their first write as usual.
bool populate_for_writing(void* start, std::size_t bytes);

// The same, split over the worker pool in slices; call it inside pool::run.
void populate_for_writing_in_parallel(void* start, std::size_t bytes);

}  // namespace kelvo::memory
