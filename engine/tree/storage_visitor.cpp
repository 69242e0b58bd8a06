/*
 * Sizes a folder tree by answering the parallel walk's calls. Each folder starts with its own
 * counted bytes; visit adds its files and links and either turns a subfolder into a leaf or hands
 * it on to be walked, and join folds walked subfolders into their parent, so totals rise to the
 * root's node. Workers share one visitor: its tallies are atomics and its hard-link set sits
 * behind a mutex, while a Folder's fields are plain.
 */
#include "engine/tree/storage_visitor.h"

#include <algorithm>
#include <utility>

#include "engine/base/path_components.h"
#include "engine/base/populate_pages.h"
#include "engine/base/saturating.h"
#include "engine/tree/package_kind.h"
#include "engine/tree/parallel_walk.h"

namespace kelvo::tree {

namespace {

// Least time between two progress reports, measured across all workers together.
constexpr std::uint64_t kReportIntervalMs = 100;

// Both sides of the skip and locked tests must be normalised, since the sets compare exact
// strings.
std::unordered_set<std::string> normalised_set(const std::vector<std::string>& paths) {
    std::unordered_set<std::string> out;
    for (const std::string& p : paths) out.insert(path::normalise(p));
    return out;
}

NestedNode leaf(std::string name, std::uint64_t bytes, std::uint64_t files, std::int64_t mtime, std::int64_t atime,
                NodeKind kind) {
    return NestedNode{std::move(name), {}, bytes, files, mtime, atime, kind};
}

// Gives 0 when both sets are empty, and visit then builds no child paths at all.
std::size_t longest_of(const std::unordered_set<std::string>& a, const std::unordered_set<std::string>& b) {
    std::size_t longest = 0;
    for (const auto& set : {&a, &b}) {
        for (const auto& p : *set) longest = std::max(longest, p.size());
    }
    return longest;
}

// Adds totals only: children stay with the caller and the access time is left alone. Sums stop at
// the type's maximum instead of wrapping.
void add_into(NestedNode& folder, const NestedNode& part) {
    folder.bytes = saturating_add(folder.bytes, part.bytes);
    folder.files = saturating_add(folder.files, part.files);
    folder.mtime = std::max(folder.mtime, part.mtime);
}

}  // namespace

// longest_compared_path_ is computed from skip_ and locked_, so it must stay declared after them
// in the class.
StorageVisitor::StorageVisitor(const WalkOptions& options, WalkCounters& counters,
                               const WalkProgressCallback& progress, std::uint64_t root_dev)
    : skip_(normalised_set(options.skip)),
      locked_(normalised_set(options.locked)),
      longest_compared_path_(longest_of(skip_, locked_)),
      min_file_bytes_(options.min_file_bytes),
      one_volume_(options.one_volume),
      root_dev_(root_dev),
      counters_(counters),
      progress_(progress) {}

NestedNode StorageVisitor::walk(const std::string& path, std::string name, const fsmeta::FileFacts& facts,
                                NodeKind kind, Nodes nodes, const CancelToken& cancel) {
    // The root's own bytes are counted here, before the walk. Only visit consults the skip and
    // locked lists, so they never apply to the root.
    Folder root = make_folder(path, std::move(name), facts, kind, nodes);
    ParallelWalk<StorageVisitor>(*this, cancel).run(path, root, RootLinks::NoFollow);
    return std::move(root.node);
}

// Has side effects, so call it once per entry. With two names for one 4096-byte file, the first
// call returns 4096; the second returns 0 and adds 4096 to the skipped bytes.
std::uint64_t StorageVisitor::count_bytes(const fsmeta::FileFacts& facts) {
    if (facts.dataless) {
        cloud_placeholders_.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    // Folders are exempt because their link count can exceed 1 without a second name. Singly
    // linked files return before the lock, which keeps workers from queueing on it.
    if (facts.nlink < 2 || facts.is_dir) return facts.allocated;
    const std::lock_guard lock(hard_links_lock_);
    if (!hard_links_.insert(FileId{facts.dev, facts.ino}).second) {
        hard_link_bytes_skipped_.fetch_add(facts.allocated, std::memory_order_relaxed);
        return 0;
    }
    return facts.allocated;
}

StorageVisitor::Folder StorageVisitor::make_folder(std::optional<std::string> path, std::string name,
                                                   const fsmeta::FileFacts& facts, NodeKind kind, Nodes nodes) {
    return Folder{NestedNode{std::move(name), {}, count_bytes(facts), 0, facts.mtime, 0, kind}, std::move(path), nodes};
}

Visit StorageVisitor::enter(Folder&) {
    counters_.folders.fetch_add(1, std::memory_order_relaxed);
    return Visit::Continue;
}

void StorageVisitor::failed(Folder& folder, const IoError&) {
    // Not an error of the walk: the folder is shown as unreadable and counted.
    counters_.unreadable.fetch_add(1, std::memory_order_relaxed);
    // A package or Photos library keeps its kind even when it can't be listed; only the counter
    // shows the failure.
    if (folder.node.kind == NodeKind::Folder) folder.node.kind = NodeKind::Unreadable;
}

Visit StorageVisitor::visit(Folder& folder, listdir::Entry& entry, Folder& subfolder) {
    const fsmeta::FileFacts& f = entry.facts;
    NestedNode& node = folder.node;
    const bool keep = folder.nodes == Nodes::Keep;
    // A link adds bytes but no file, modification time or child.
    if (f.is_symlink) {
        node.bytes = saturating_add(node.bytes, count_bytes(f));
        return Visit::Skip;
    }
    if (f.is_dir) {
        std::optional<std::string> child_path;
        const auto& path = folder.path;
        // With a longest listed path of 12, a folder path of 6 and a name of 5 still fit (6 + 1 +
        // 5); a name of 6 does not. Deeper paths only grow, so a dropped path never needs
        // rebuilding.
        if (path && path->size() + 1 + entry.name.size() <= longest_compared_path_) {
            child_path = path::join(*path, entry.name);
        }
        // Tested first, so a path on both lists is left out rather than shown as locked.
        if (child_path && skip_.contains(*child_path)) return Visit::Skip;
        NodeKind leaf_kind;
        if (child_path && locked_.contains(*child_path)) {
            leaf_kind = NodeKind::NeedsAccess;
        } else if (one_volume_ && f.dev != root_dev_) {
            leaf_kind = NodeKind::OtherVolume;
        } else if (f.dataless) {
            // Counted here because this branch never reaches make_folder, whose count_bytes would
            // do it.
            cloud_placeholders_.fetch_add(1, std::memory_order_relaxed);
            leaf_kind = NodeKind::CloudPlaceholder;
        } else {
            const NodeKind kind = folder_kind(entry.name);
            // Drop passes down to everything below. A package under a kept folder still gets its
            // own node, in join.
            const Nodes child_nodes = keep && kind == NodeKind::Folder ? Nodes::Keep : Nodes::Drop;
            subfolder = make_folder(std::move(child_path), std::move(entry.name), f, kind, child_nodes);
            return Visit::Continue;
        }
        if (keep) node.children.push_back(leaf(std::move(entry.name), 0, 0, f.mtime, 0, leaf_kind));
        return Visit::Skip;
    }
    // The minimum size decides only about nodes: with a minimum of 1000, a 600-byte file adds 600
    // bytes and one file to the totals but gets no child.
    const std::uint64_t b = count_bytes(f);
    ++folder.files_counted;
    folder.bytes_counted = saturating_add(folder.bytes_counted, b);
    node.bytes = saturating_add(node.bytes, b);
    node.files = saturating_add(node.files, 1);
    node.mtime = std::max(node.mtime, f.mtime);
    if (keep && (b >= min_file_bytes_ || f.dataless)) {
        const NodeKind kind = f.dataless ? NodeKind::CloudPlaceholder : NodeKind::File;
        node.children.push_back(leaf(std::move(entry.name), b, 1, f.mtime, f.atime, kind));
    }
    return Visit::Continue;
}

void StorageVisitor::visited(Folder& folder) {
    // One addition per folder rather than per file keeps workers off each
    // other's cache lines; reports read the counters only between folders.
    counters_.files.fetch_add(folder.files_counted, std::memory_order_relaxed);
    counters_.bytes.fetch_add(folder.bytes_counted, std::memory_order_relaxed);
    report_progress_if_due();
}

void StorageVisitor::listed(Folder& folder, std::span<const listdir::Entry> listing) {
    if (folder.nodes == Nodes::Drop) return;
    // Room for every child the folder may keep, made once: folders, and
    // files that may reach the size for a node of their own.
    const auto may_keep = std::ranges::count_if(listing, [this](const listdir::Entry& entry) {
        const fsmeta::FileFacts& f = entry.facts;
        return !f.is_symlink && (f.is_dir || f.dataless || f.allocated >= min_file_bytes_);
    });
    // An upper bound: a repeated hard link passes by its allocation here, yet visit compares its
    // counted 0 bytes.
    folder.node.children.reserve(static_cast<std::size_t>(may_keep));
}

void StorageVisitor::join(Folder& folder, std::span<Folder> subfolders) {
    const bool keep = folder.nodes == Nodes::Keep;
    if (keep) {
        folder.node.children.reserve(folder.node.children.size() + subfolders.size());
        // Mapped only now, not when the room was made: while the subfolders
        // were walked, their places and states held memory of their own.
        memory::populate_room(folder.node.children, folder.node.children.size(), subfolders.size());
    }
    for (Folder& sub : subfolders) {
        // Totals are added even under Drop, where the subfolder's node is then discarded.
        add_into(folder.node, sub.node);
        if (keep) folder.node.children.push_back(std::move(sub.node));
    }
    // The count flatten places the folder's subtree by.
    std::size_t nodes = 1;
    for (const NestedNode& child : folder.node.children) nodes += child.nodes;
    folder.node.nodes = nodes;
}

void StorageVisitor::report_progress_if_due() {
    if (!progress_) return;
    const auto since_start = std::chrono::steady_clock::now() - start_;
    const auto now = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count());
    std::uint64_t last = last_report_ms_.load(std::memory_order_relaxed);
    // Another worker may have stored a later time since this one read the clock: now 248 against
    // last 250 gives 0, not a huge unsigned difference.
    const std::uint64_t waited = now > last ? now - last : 0;
    if (waited < kReportIntervalMs) return;
    // Of several workers that find a report due, one wins the exchange and calls progress; the
    // others return.
    if (!last_report_ms_.compare_exchange_strong(last, now, std::memory_order_relaxed)) return;
    progress_(WalkProgress{counters_.files.load(std::memory_order_relaxed),
                           counters_.folders.load(std::memory_order_relaxed),
                           counters_.bytes.load(std::memory_order_relaxed)});
}

}  // namespace kelvo::tree
