#pragma once
// The state of one storage walk, shared by reference with every pool worker
// that takes part in it. Internal to scan_tree.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "engine/base/cancel_token.h"
#include "engine/fs/fsmeta.h"
#include "engine/fs/unique_fd.h"
#include "engine/tree/tmp.h"
#include "engine/tree/walk_options.h"
#include "engine/tree/walk_progress.h"

namespace kelvo::tree {

class Walker {
public:
    // `counters` (at zero, as scan_tree requires) and `progress` must outlive
    // the walker; `root_dev` is the device of the walk's root, for the
    // one-volume rule.
    Walker(const WalkOptions& options, CancelToken cancel, WalkCounters& counters, const WalkProgressCallback& progress,
           std::uint64_t root_dev);

    enum class Nodes { Keep, Drop };

    // The Tmp of one folder and everything counted below it. `path` names the
    // folder on disk, in the normalised form (see path::normalise), which the
    // children's paths extend for the skip and locked tests. With Nodes::Drop
    // the folder's files and subfolders are counted but get no nodes (the
    // insides of packages and Photos libraries). Walks the subfolders on the
    // shared pool: call it from inside pool::run.
    Tmp walk_dir(const std::string& path, std::string name, const fsmeta::FileFacts& facts, NodeKind kind, Nodes nodes);

    // The bytes an entry adds: 0 for a cloud placeholder and for every sighting
    // of a hard-linked file after the first, its allocation otherwise.
    std::uint64_t count_bytes(const fsmeta::FileFacts& facts);

    // Where a folder is opened from: a path relative to an open ancestor (or,
    // without one, the absolute path), kept short by making a folder the new
    // ancestor whenever the path would grow past kLongestRelativePath. So no
    // depth of tree meets the system's limit on path length, and only a few
    // ancestors per chain stay open.
    struct FolderPlace {
        std::shared_ptr<const UniqueFd> anchor;  // none: `relative` is absolute
        std::string relative;
    };
    static constexpr std::size_t kLongestRelativePath = 2048;

    std::uint64_t hard_link_bytes_skipped() const { return hard_link_bytes_skipped_.load(std::memory_order_relaxed); }
    std::uint64_t cloud_placeholders() const { return cloud_placeholders_.load(std::memory_order_relaxed); }
    // Read from the walk's counters, which start at zero (see scan_tree).
    std::uint64_t unreadable_folders() const { return counters_.unreadable.load(std::memory_order_relaxed); }

private:
    struct Subfolder {
        FolderPlace place;
        // Known only while it could still equal a skip or locked path.
        std::optional<std::string> path;
        std::string name;
        fsmeta::FileFacts facts;
        NodeKind kind;
        Nodes nodes;
    };
    struct FileId {
        std::uint64_t dev;
        std::uint64_t ino;
        bool operator==(const FileId&) const = default;
    };
    struct FileIdHash {
        std::size_t operator()(const FileId& id) const { return std::hash<std::uint64_t>{}(id.ino * 0x9E3779B97F4A7C15ull ^ id.dev); }
    };
    enum class Listed { Yes, Failed };

    Tmp walk_folder(const FolderPlace& place, const std::optional<std::string>& path, std::string name,
                    const fsmeta::FileFacts& facts, NodeKind kind, Nodes nodes);
    Listed list_entries(const FolderPlace& place, const std::optional<std::string>& path, Tmp& folder, Nodes nodes,
                        std::vector<Subfolder>& subfolders);
    void walk_subfolders(std::vector<Subfolder>& subfolders, Tmp& folder, Nodes nodes);
    void report_progress_if_due();

    std::unordered_set<std::string> skip_;    // normalised paths
    std::unordered_set<std::string> locked_;  // normalised paths
    std::size_t longest_compared_path_;       // of skip_ and locked_
    std::uint64_t min_file_bytes_;
    bool one_volume_;
    std::uint64_t root_dev_;
    CancelToken cancel_;
    WalkCounters& counters_;
    const WalkProgressCallback& progress_;

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::atomic<std::uint64_t> last_report_ms_{0};

    std::mutex hard_links_lock_;
    std::unordered_set<FileId, FileIdHash> hard_links_;  // guarded by hard_links_lock_

    std::atomic<std::uint64_t> hard_link_bytes_skipped_{0};
    std::atomic<std::uint64_t> cloud_placeholders_{0};
};

}  // namespace kelvo::tree
