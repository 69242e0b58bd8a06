#include "engine/base/populate_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include <cstdint>
#include <cstring>

#include "engine/base/worker_pool.h"

namespace kelvo::memory {

namespace {

// One transparent huge page, the size from which a range is advised to be
// mapped in such pages.
constexpr std::uintptr_t kHugePageBytes = 2 * 1024 * 1024;
constexpr std::size_t kSliceBytes = 256 * 1024;

std::uintptr_t page_bytes() {
    static const auto bytes = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return bytes;
}

// Asks for the whole huge pages inside [start, start + bytes) to be mapped as
// such: on a virtual machine first writes to 4 KiB pages are slow and do not
// scale across threads, and a large block mapped in 2 MiB pages takes a few
// hundred times fewer of them. Only whole pages inside the range, so memory
// around it keeps its own mapping. Best effort.
void advise_huge_pages(void* start, std::size_t bytes) {
    const auto first = (reinterpret_cast<std::uintptr_t>(start) + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(kHugePageBytes - 1);
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace

bool populate_for_writing(void* start, std::size_t bytes) {
    if (bytes == 0) return true;
    advise_huge_pages(start, bytes);
    const std::uintptr_t page = page_bytes();
    const auto first = reinterpret_cast<std::uintptr_t>(start) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + bytes + page - 1) & ~(page - 1);
    return ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0;
}

void touch_for_writing_in_parallel(void* start, std::size_t bytes) {
    if (bytes == 0) return;
    advise_huge_pages(start, bytes);
    auto* const base = static_cast<std::byte*>(start);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, bytes, kSliceBytes),
                      [base](const tbb::blocked_range<std::size_t>& range) {
                          std::memset(base + range.begin(), 0, range.size());
                      });
}

void populate_room_bytes(void* start, std::size_t bytes) {
    if (bytes < kBytesToTouchTogether) {
        populate_for_writing(start, bytes);
        return;
    }
    pool::run([&] { tbb::this_task_arena::isolate([&] { touch_for_writing_in_parallel(start, bytes); }); });
}

}  // namespace kelvo::memory
