#pragma once
// Backs this process's malloc heap with transparent huge pages, for a command
// whose work is mostly fresh allocations: a rules load builds and zeroes many
// megabytes in libyara (its compilers and its loaded rules), and on a virtual
// machine each small page's first touch costs several microseconds and takes
// the address space's lock that the other threads fault under too.
//
// Process-wide and one-way: every thread that has not yet allocated shares the
// main heap from then on, allocations up to 32 MiB come from it, and the heap
// is neither trimmed nor handed back, so call it once, early, from a command
// that ends with its work. Best effort: where the heap is not one growing
// region, or the system refuses the advice, allocation simply stays as it was.

#include <cstddef>

namespace kelvo::cli {

// Grows the heap by `reserve` bytes of address space (not memory: pages are
// only backed when touched) and advises huge pages over them.
void back_heap_with_huge_pages(std::size_t reserve);

}  // namespace kelvo::cli
