// One storage walk of a folder with the engine's default options, as the
// engine facade runs it for any root but "/".
//
//   kelvo-walk-bench <folder>
//
// Prints one line of key=value pairs: the root's bytes and files, the number
// of folders walked and of nodes kept, the walk's own time, and the growth of
// the process's peak resident memory during the walk (the pool is started
// before the first reading, so its threads are not counted).

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>

#include "engine/tree/scan_tree.h"
#include "engine/base/worker_pool.h"

namespace {

// The process's peak resident memory (VmHWM). Read without a file stream:
// the stream's locale set-up took about 2 ms, which the floor does not pay.
std::uint64_t peak_resident_bytes() {
    struct rusage usage {};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

int run(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvo-walk-bench <folder>\n");
        return 2;
    }
    kelvo::pool::run([] {});
    const std::uint64_t before = peak_resident_bytes();
    kelvo::tree::WalkCounters counters;
    auto tree = kelvo::tree::scan_tree(argv[1], kelvo::tree::WalkOptions{}, kelvo::CancelToken{}, counters, {});
    const std::uint64_t after = peak_resident_bytes();
    if (!tree) {
        std::fprintf(stderr, "kelvo-walk-bench: %s\n", tree.error().text().c_str());
        return 1;
    }
    const auto& root = tree->nodes.front();
    std::printf("bytes=%llu files=%llu folders=%llu nodes=%zu walk_ms=%llu peak_growth_bytes=%llu\n",
                static_cast<unsigned long long>(root.bytes), static_cast<unsigned long long>(root.files),
                static_cast<unsigned long long>(counters.folders.load()), tree->nodes.size(),
                static_cast<unsigned long long>(tree->elapsed_ms), static_cast<unsigned long long>(after - before));
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }
