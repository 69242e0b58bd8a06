#include "cli/huge_page_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace kelvo::cli {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// glibc's largest threshold for serving an allocation from the heap; above it
// each allocation is a mapping of its own, faulted in page by page.
constexpr int kLargestHeapAllocation = 32 << 20;
constexpr std::size_t kProbe = std::size_t{4} << 20;

}  // namespace

void back_heap_with_huge_pages(std::size_t reserve) {
    // One heap, so the advice below covers every thread's allocations; a
    // heap per thread would be mapped later, out of reach of the advice.
    ::mallopt(M_ARENA_MAX, 1);
    ::mallopt(M_MMAP_THRESHOLD, kLargestHeapAllocation);
    ::mallopt(M_TRIM_THRESHOLD, INT32_MAX);
    // The next growth takes the whole reserve at once; the probe, larger than
    // what the heap has left free, makes it grow now. Its pages stay untouched.
    ::mallopt(M_TOP_PAD, static_cast<int>(reserve));
    void* probe = std::malloc(kProbe);
    if (!probe) return;
    const auto from = (reinterpret_cast<std::uintptr_t>(probe) + kHugePage) & ~(kHugePage - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(::sbrk(0)) & ~(kHugePage - 1);
    // The free space above the probe is the heap's top, up to the break, when
    // the heap is the break's region; anything else is left alone.
    if (to > from && to - from <= reserve + kHugePage) {
        (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
    std::free(probe);
}

}  // namespace kelvo::cli
