// The junk scan, the storage walk with its kept map and the map queries.

#include <exception>

#include "engine-interface/ffi/engine_failure.h"
#include "engine-interface/ffi/kelvo_engine.h"
#include "engine-interface/ffi/record_builders.h"
#include "engine/tree/path_size.h"

namespace kelvo::ffi {

namespace {

// The storage walk turns an exception from its progress function into a walk
// error. A report that could not be delivered is a fault of the boundary, not
// a failure of the walk, so it is kept here and raised again after the walk.
class ReportFault {
public:
    template <typename F>
    void guard(F&& report) {
        try {
            report();
        } catch (...) {
            const std::lock_guard lock(lock_);
            if (!fault_) fault_ = std::current_exception();
            throw;
        }
    }

    void rethrow_if_any() {
        const std::lock_guard lock(lock_);
        if (fault_) std::rethrow_exception(fault_);
    }

private:
    std::mutex lock_;
    std::exception_ptr fault_;
};

}  // namespace

JunkScan KelvoEngine::scan_cleanup(bool include_projects, ScanObserver* observer) {
    const CancelToken token = fresh_token();
    const cleanup::SizingProgress progress = sized_progress(observer);
    return junk_scan_record(engine_->scan_cleanup(include_projects, token, progress));
}

Outcome<MapSummary> KelvoEngine::scan_storage(const std::string& root, ScanObserver* observer) {
    const CancelToken token = fresh_token();
    tree::WalkCounters counters;
    ReportFault fault;
    tree::WalkProgressCallback progress;
    if (observer != nullptr) {
        progress = [observer, &fault](const tree::WalkProgress& p) {
            fault.guard([&] { observer->walked(p.files, p.folders, p.bytes); });
        };
    }
    auto walked = engine_->scan_storage(root, token, counters, progress);
    fault.rethrow_if_any();
    if (!walked) return std::unexpected(failed_with(walked.error().text()));

    MapSummary summary = map_summary_record(**walked);
    // The old tree is freed after the lock is let go: a big one takes a while.
    std::shared_ptr<const tree::Tree> previous = std::move(*walked);
    {
        const std::lock_guard lock(map_lock_);
        std::swap(map_, previous);
    }
    return summary;
}

std::optional<MapNode> KelvoEngine::map_node(std::uint32_t id) const {
    const std::lock_guard lock(map_lock_);
    if (!map_ || map_->node(id) == nullptr) return std::nullopt;
    return map_node_record(*map_, id);
}

std::vector<MapNode> KelvoEngine::map_children(std::uint32_t id) const {
    const std::lock_guard lock(map_lock_);
    std::vector<MapNode> children;
    if (!map_) return children;
    const std::vector<tree::NodeId> ids = map_->sorted_children(id);
    // A folder may hold 100,000 children: one allocation, not a doubling series.
    children.reserve(ids.size());
    for (const tree::NodeId child : ids) children.push_back(map_node_record(*map_, child));
    return children;
}

std::vector<MapNode> KelvoEngine::map_largest_files(std::uint32_t limit, std::uint64_t min_bytes) const {
    const std::lock_guard lock(map_lock_);
    std::vector<MapNode> files;
    if (!map_) return files;
    for (const tree::NodeId id : map_->largest_files(limit, min_bytes)) files.push_back(map_node_record(*map_, id));
    return files;
}

std::optional<std::uint64_t> KelvoEngine::path_size(const std::string& path) const {
    const auto size = tree::path_size(path, CancelToken());
    if (!size) return std::nullopt;
    return size->bytes;
}

}  // namespace kelvo::ffi
