// The junk scan, the storage walk with its kept map and the map queries.

#include <exception>

#include "engine-interface/ffi/engine_failure.h"
#include "engine-interface/ffi/kelvo_engine.h"
#include "engine-interface/ffi/record_builders.h"
#include "engine/base/path_escape.h"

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
    const CancelToken token = engine_->start_scan();
    const cleanup::SizingProgress progress = sized_progress(observer);
    return junk_scan_record(engine_->scan_cleanup(include_projects, token, progress));
}

Outcome<MapSummary> KelvoEngine::scan_storage(const std::string& root, ScanObserver* observer) {
    const CancelToken token = engine_->start_scan();
    tree::WalkCounters counters;
    ReportFault fault;
    tree::WalkProgressCallback progress;
    if (observer != nullptr) {
        progress = [observer, &fault](const tree::WalkProgress& p) {
            fault.guard([&] { observer->walked(p.files, p.folders, p.bytes); });
        };
    }
    auto walked = engine_->scan_storage(path_escape::unescaped(root), token, counters, progress);
    fault.rethrow_if_any();
    if (!walked) return std::unexpected(failed_with(walked.error().text()));

    MapSummary summary = map_summary_record(**walked);
    engine_->keep_map(std::move(*walked));
    return summary;
}

std::optional<MapNode> KelvoEngine::map_node(std::uint32_t id) const {
    const auto map = engine_->kept_map();
    if (!map || map->node(id) == nullptr) return std::nullopt;
    return map_node_record(*map, id);
}

std::vector<MapNode> KelvoEngine::map_children(std::uint32_t id) const {
    const auto map = engine_->kept_map();
    std::vector<MapNode> children;
    if (!map) return children;
    const std::vector<tree::NodeId> ids = map->sorted_children(id);
    // A folder may hold 100,000 children: one allocation, not a doubling series.
    children.reserve(ids.size());
    for (const tree::NodeId child : ids) children.push_back(map_node_record(*map, child));
    return children;
}

std::vector<MapNode> KelvoEngine::map_largest_files(std::uint32_t limit, std::uint64_t min_bytes) const {
    const auto map = engine_->kept_map();
    std::vector<MapNode> files;
    if (!map) return files;
    for (const tree::NodeId id : map->largest_files(limit, min_bytes)) files.push_back(map_node_record(*map, id));
    return files;
}

std::optional<std::uint64_t> KelvoEngine::path_size(const std::string& path) const {
    const auto size = engine_->path_size(path_escape::unescaped(path));
    if (!size) return std::nullopt;
    return size->bytes;
}

}  // namespace kelvo::ffi
