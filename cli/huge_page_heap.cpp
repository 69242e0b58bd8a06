#include "cli/huge_page_heap.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace kelvo::cli {

namespace {

constexpr const char* kTunablesVariable = "GLIBC_TUNABLES";
// Huge pages for the heaps; allocations up to 32 MiB (libyara's buffers
// double to several megabytes) from the heaps instead of mappings of their
// own; heaps that grow 64 MiB at a time and are never trimmed, since the
// command ends with its work.
constexpr std::string_view kHugePageHeap =
    "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:glibc.malloc.top_pad=67108864:"
    "glibc.malloc.trim_threshold=1073741824";

}  // namespace

void restart_with_huge_page_heap(int argc, char** argv) {
    if (argc < 2 || std::string_view(argv[1]) != "malware") return;
    const char* set = std::getenv(kTunablesVariable);
    const std::string before = set ? set : "";
    if (before.find(kHugePageHeap) != std::string::npos) return;
    const std::string tunables = before.empty() ? std::string(kHugePageHeap) : before + ":" + std::string(kHugePageHeap);
    if (::setenv(kTunablesVariable, tunables.c_str(), 1) != 0) return;
    ::execv("/proc/self/exe", argv);
    // Not started again: go on as this process is.
    if (set) ::setenv(kTunablesVariable, before.c_str(), 1);
    else ::unsetenv(kTunablesVariable);
}

}  // namespace kelvo::cli
