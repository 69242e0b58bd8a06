#pragma once
// The storage walk as a visitor of the parallel walk: it sizes a folder tree
// into nested nodes. Its state is shared by reference with every pool worker
// that takes part. Internal to scan_tree and path_size.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>

#include "engine/base/cancel_token.h"
#include "engine/fs/fsmeta.h"
#include "engine/base/io_error.h"
#include "engine/fs/listdir.h"
#include "engine/tree/nested_node.h"
#include "engine/tree/walk_answer.h"
#include "engine/tree/walk_options.h"
#include "engine/tree/walk_progress.h"

namespace kelvo::tree {

class StorageVisitor {
public:
    // `counters` (at zero, as scan_tree requires) and `progress` must outlive
    // the visitor; `root_dev` is the device of the walk's root, for the
    // one-volume rule.
    StorageVisitor(const WalkOptions& options, WalkCounters& counters, const WalkProgressCallback& progress,
                   std::uint64_t root_dev);

    enum class Nodes { Keep, Drop };

    // The node of the folder `path` and everything counted below it, named
    // `name`. `path` names the folder on disk, in the normalised form (see
    // path::normalise), which the children's paths extend for the skip and
    // locked tests. With Nodes::Drop the folder's files and subfolders are
    // counted but get no nodes (the insides of packages and Photos
    // libraries). Blocks until done, on the shared pool.
    NestedNode walk(const std::string& path, std::string name, const fsmeta::FileFacts& facts, NodeKind kind,
                    Nodes nodes, const CancelToken& cancel);

    std::uint64_t hard_link_bytes_skipped() const { return hard_link_bytes_skipped_.load(std::memory_order_relaxed); }
    std::uint64_t cloud_placeholders() const { return cloud_placeholders_.load(std::memory_order_relaxed); }
    // Read from the walk's counters, which start at zero (see scan_tree).
    std::uint64_t unreadable_folders() const { return counters_.unreadable.load(std::memory_order_relaxed); }

    // The parallel walk's visitor interface (see parallel_walk.h).
    struct Folder {
        NestedNode node;
        // Known only while it could still equal a skip or locked path.
        std::optional<std::string> path;
        Nodes nodes = Nodes::Keep;
        // Of the folder's own listing, added to the counters once per folder.
        std::uint64_t files_counted = 0;
        std::uint64_t bytes_counted = 0;
    };
    Visit enter(Folder& folder);
    void failed(Folder& folder, const IoError& error);
    void listed(Folder& folder, std::span<const listdir::Entry> listing);
    Visit visit(Folder& folder, listdir::Entry& entry, Folder& subfolder);
    void visited(Folder& folder);
    void join(Folder& folder, std::span<Folder> subfolders);

private:
    struct FileId {
        std::uint64_t dev;
        std::uint64_t ino;
        bool operator==(const FileId&) const = default;
    };
    struct FileIdHash {
        std::size_t operator()(const FileId& id) const { return std::hash<std::uint64_t>{}(id.ino * 0x9E3779B97F4A7C15ull ^ id.dev); }
    };

    // The bytes an entry adds: 0 for a cloud placeholder and for every sighting
    // of a hard-linked file after the first, its allocation otherwise.
    std::uint64_t count_bytes(const fsmeta::FileFacts& facts);
    Folder make_folder(std::optional<std::string> path, std::string name, const fsmeta::FileFacts& facts, NodeKind kind,
                  Nodes nodes);
    void report_progress_if_due();

    std::unordered_set<std::string> skip_;    // normalised paths
    std::unordered_set<std::string> locked_;  // normalised paths
    std::size_t longest_compared_path_;       // of skip_ and locked_
    std::uint64_t min_file_bytes_;
    bool one_volume_;
    std::uint64_t root_dev_;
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
