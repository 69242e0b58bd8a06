// Times the junk scan against the storage walk over the same home folder, in
// alternating rounds in one process, both with Full Disk Access granted (no
// locked places) as the engine runs them.
//
//   kelvo-junk-bench <home> [rounds]
//
// Prints one line of key=value pairs: the median wall time of each, their
// ratio, and what each found (the walk's total bytes; the junk scan's
// categories, items and bytes), so a run that found nothing stands out.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/cleanup/scanner.h"
#include "engine/guard/safety.h"
#include "engine/tree/scan_tree.h"
#include "engine/base/worker_pool.h"

namespace {

using Clock = std::chrono::steady_clock;

using kelvo::bench::median;
using kelvo::bench::ms_since;

int run(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kelvo-junk-bench <home> [rounds]\n");
        return 2;
    }
    const std::string home = argv[1];
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
    kelvo::pool::run([] {});
    const kelvo::safety::Safety safety(home);

    std::vector<double> walk_ms, junk_ms;
    std::uint64_t walk_bytes = 0, junk_bytes = 0, junk_items = 0, junk_categories = 0;
    auto time_walk = [&] {
        kelvo::tree::WalkCounters counters;
        const auto start = Clock::now();
        auto tree = kelvo::tree::scan_tree(home, kelvo::tree::WalkOptions{}, kelvo::CancelToken{}, counters, {});
        walk_ms.push_back(ms_since(start));
        if (!tree) throw std::runtime_error(tree.error().text());
        walk_bytes = tree->nodes.front().bytes;
    };
    auto time_junk = [&] {
        const auto start = Clock::now();
        const auto result = kelvo::cleanup::scan_categories(kelvo::HomeFolders::under(home), safety, {}, {}, true, kelvo::CancelToken{}, {});
        junk_ms.push_back(ms_since(start));
        junk_categories = result.categories.size();
        junk_items = 0;
        junk_bytes = 0;
        for (const auto& category : result.categories) {
            junk_items += category.items.size();
            junk_bytes += category.bytes;
        }
    };
    // One untimed pass of each warms the caches; then the order alternates.
    time_walk();
    time_junk();
    walk_ms.clear();
    junk_ms.clear();
    for (int r = 0; r < rounds; ++r) {
        if (r % 2) {
            time_walk();
            time_junk();
        } else {
            time_junk();
            time_walk();
        }
    }
    const double walk = median(walk_ms), junk = median(junk_ms);
    std::printf("walk_ms=%.1f junk_ms=%.1f ratio=%.2f walk_bytes=%llu junk_bytes=%llu junk_categories=%llu "
                "junk_items=%llu\n",
                walk, junk, junk / walk, static_cast<unsigned long long>(walk_bytes),
                static_cast<unsigned long long>(junk_bytes), static_cast<unsigned long long>(junk_categories),
                static_cast<unsigned long long>(junk_items));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvo-junk-bench: %s\n", e.what());
        return 1;
    }
}
