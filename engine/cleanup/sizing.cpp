#include "engine/cleanup/sizing.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>

#include <atomic>
#include <optional>

#include "engine/tree/path_size.h"
#include "engine/base/worker_pool.h"

namespace kelvo::cleanup {

std::vector<SizedItem> size_candidates(const std::vector<Candidate>& candidates, const CancelToken& cancel,
                                       const SizingProgress& on_progress) {
    const std::uint64_t total = candidates.size();
    std::atomic<std::uint64_t> done{0};
    std::vector<std::optional<CleanupItem>> slots(candidates.size());

    auto size_one = [&](std::size_t i) {
        if (cancel.is_cancelled()) return;
        const Candidate& candidate = candidates[i];
        const auto size = tree::path_size(candidate.path, cancel);
        if (!size) return;
        const std::uint64_t now_done = done.fetch_add(1, std::memory_order_relaxed) + 1;
        if (on_progress) on_progress(now_done, total);
        // Nothing to free: an empty file, or folders holding no file at all
        // (which still allocate a block each on most Linux file systems).
        if (size->bytes == 0 || size->files == 0) return;
        slots[i] = CleanupItem{candidate.path, candidate.name, size->bytes, size->files, size->newest_mtime,
                               candidate.safety, false, std::nullopt};
    };
    if (!candidates.empty()) {
        pool::run([&] {
            // One task per candidate: sizes range from empty folders to whole
            // model stores, so idle workers must be able to take any of them.
            tbb::parallel_for(
                tbb::blocked_range<std::size_t>(0, candidates.size(), 1),
                [&](const tbb::blocked_range<std::size_t>& range) {
                    for (std::size_t i = range.begin(); i != range.end(); ++i) size_one(i);
                },
                tbb::simple_partitioner());
        });
    }

    std::vector<SizedItem> sized;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i]) sized.push_back({std::move(*slots[i]), i});
    }
    return sized;
}

}  // namespace kelvo::cleanup
