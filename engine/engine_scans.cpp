// The scan entry points of the engine facade: the junk scan with the ignore
// list, the storage walk with its default skips, and the session's scan flag
// and kept map.

#include "engine/engine.h"
#include "engine/base/path_components.h"
#include "engine/guard/privacy.h"
#include "engine/tree/scan_tree.h"

namespace kelvo {

std::vector<std::string> Engine::default_skips(std::string_view root) {
    if (!path::equal(root, "/")) return {};
#ifdef __APPLE__
    return {"/System/Volumes", "/Volumes", "/dev", "/net", "/home", "/private/var/vm"};
#else
    // /home holds everyone's files here, so it is walked; other mounts are
    // left out by the other-volume rule.
    return {"/dev", "/proc", "/sys", "/run"};
#endif
}

cleanup::ScanResult Engine::scan_cleanup(bool include_projects, const CancelToken& cancel,
                                         const cleanup::SizingProgress& progress) const {
    cleanup::PathSet ignored;
    {
        std::lock_guard guard(settings_lock_);
        ignored.insert(settings_.ignored.begin(), settings_.ignored.end());
    }
    const auto locked = full_disk_access() ? std::vector<std::string>{} : locked_locations();
    return cleanup::scan_categories(folders_, safety_, ignored, locked, include_projects, cancel, progress, clock_);
}

IoResult<std::shared_ptr<const tree::Tree>> Engine::scan_storage(std::string_view root, const CancelToken& cancel,
                                                                 tree::WalkCounters& counters,
                                                                 const tree::WalkProgressCallback& progress) const {
    tree::WalkOptions options;
    options.skip = default_skips(root);
    if (!full_disk_access()) options.locked = locked_locations();
    auto walked = tree::scan_tree(root, options, cancel, counters, progress);
    if (!walked) return std::unexpected(walked.error());
    return std::make_shared<const tree::Tree>(std::move(*walked));
}

std::vector<std::string> Engine::locked_locations() const { return privacy::locked_locations(home_); }

std::optional<tree::PathSize> Engine::path_size(std::string_view path) const {
    return tree::path_size(path, CancelToken());
}

CancelToken Engine::start_scan() {
    CancelToken token;
    const std::lock_guard lock(scan_token_lock_);
    scan_token_ = token;
    return token;
}

void Engine::cancel_scan() {
    const std::lock_guard lock(scan_token_lock_);
    scan_token_.cancel();
}

void Engine::keep_map(std::shared_ptr<const tree::Tree> map) {
    {
        const std::lock_guard lock(map_lock_);
        std::swap(map_, map);
    }
    // `map` now holds the previous tree, freed here: a big one takes a while.
}

std::shared_ptr<const tree::Tree> Engine::kept_map() const {
    const std::lock_guard lock(map_lock_);
    return map_;
}

}  // namespace kelvo
