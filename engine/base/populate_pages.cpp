#include "engine/base/populate_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <cstdint>

namespace kelvo::memory {

namespace {

constexpr std::size_t kSliceBytes = 256 * 1024;

std::uintptr_t page_bytes() {
    static const auto bytes = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return bytes;
}

}  // namespace

bool populate_for_writing(void* start, std::size_t bytes) {
    if (bytes == 0) return true;
    const std::uintptr_t page = page_bytes();
    const auto first = reinterpret_cast<std::uintptr_t>(start) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + bytes + page - 1) & ~(page - 1);
    return ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0;
}

void populate_for_writing_in_parallel(void* start, std::size_t bytes) {
    auto* const base = static_cast<std::byte*>(start);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, bytes, kSliceBytes),
                      [base](const tbb::blocked_range<std::size_t>& range) {
                          populate_for_writing(base + range.begin(), range.size());
                      });
}

}  // namespace kelvo::memory
