/*
 * Measures a folder tree by recursion, with each folder returning its finished subtree by value. A
 * folder is listed first, which counts its files and collects the subfolders to enter; those are
 * then walked, in parallel when there are several, and their totals are merged into the parent.
 * Workers share the hard-link set, guarded by a mutex, and atomic counters. The temporary results
 * need no lock, because a parent reads them after its loop has finished.
 */
#include "engine/tree/walker.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>

#include <fcntl.h>

#include <algorithm>

#include "engine/base/path_components.h"
#include "engine/base/saturating.h"
#include "engine/fs/listdir.h"
#include "engine/tree/package_kind.h"

namespace kelvo::tree {

namespace {

constexpr std::uint64_t kReportIntervalMs = 100;

// Lookups in these sets compare whole strings, so a path built during the walk matches only if it
// has the same normalised form.
std::unordered_set<std::string> normalised_set(const std::vector<std::string>& paths) {
    std::unordered_set<std::string> out;
    for (const std::string& p : paths) out.insert(path::normalise(p));
    return out;
}

Tmp leaf(std::string name, std::uint64_t bytes, std::uint64_t files, std::int64_t mtime, std::int64_t atime, NodeKind kind) {
    return Tmp{std::move(name), {}, bytes, files, mtime, atime, kind};
}

// Limits how long a child path may be and still get built for comparison. With both sets empty it
// is 0, and no child path is built at all.
std::size_t longest_of(const std::unordered_set<std::string>& a, const std::unordered_set<std::string>& b) {
    std::size_t longest = 0;
    for (const auto& set : {&a, &b}) {
        for (const auto& p : *set) longest = std::max(longest, p.size());
    }
    return longest;
}

void add_into(Tmp& folder, const Tmp& part) {
    folder.bytes = saturating_add(folder.bytes, part.bytes);
    folder.files = saturating_add(folder.files, part.files);
    folder.mtime = std::max(folder.mtime, part.mtime);
}

}  // namespace

// longest_compared_path_ is computed from skip_ and locked_, so both must be declared before it in
// the class: members are initialised in declaration order.
Walker::Walker(const WalkOptions& options, CancelToken cancel, WalkCounters& counters,
               const WalkProgressCallback& progress, std::uint64_t root_dev)
    : skip_(normalised_set(options.skip)),
      locked_(normalised_set(options.locked)),
      longest_compared_path_(longest_of(skip_, locked_)),
      min_file_bytes_(options.min_file_bytes),
      one_volume_(options.one_volume),
      root_dev_(root_dev),
      cancel_(std::move(cancel)),
      counters_(counters),
      progress_(progress) {}

// Has side effects, so call it once per sighting. A 4096-byte file met under three names yields
// 4096, 0 and 0, and adds 8192 to the skipped bytes. Which name gets the bytes depends on which
// worker takes the lock first.
std::uint64_t Walker::count_bytes(const fsmeta::FileFacts& facts) {
    if (facts.dataless) {
        cloud_placeholders_.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    // Folders bypass the set because their link count can exceed one merely through "." and the
    // ".." of subfolders. Files with one link return here without taking the lock.
    if (facts.nlink < 2 || facts.is_dir) return facts.allocated;
    const std::lock_guard lock(hard_links_lock_);
    if (!hard_links_.insert(FileId{facts.dev, facts.ino}).second) {
        hard_link_bytes_skipped_.fetch_add(facts.allocated, std::memory_order_relaxed);
        return 0;
    }
    return facts.allocated;
}

Tmp Walker::walk_dir(const std::string& path, std::string name, const fsmeta::FileFacts& facts, NodeKind kind,
                     Nodes nodes) {
    return walk_folder(FolderPlace{nullptr, path}, path, std::move(name), facts, kind, nodes);
}

Tmp Walker::walk_folder(const FolderPlace& place, const std::optional<std::string>& path, std::string name,
                        const fsmeta::FileFacts& facts, NodeKind kind, Nodes nodes) {
    Tmp folder{std::move(name), {}, count_bytes(facts), 0, facts.mtime, 0, kind};
    counters_.folders.fetch_add(1, std::memory_order_relaxed);
    // Checked after the folder has been counted, so a cancelled walk still returns a node for it,
    // with its own bytes and no children.
    if (cancel_.is_cancelled()) return folder;

    std::vector<Subfolder> subfolders;
    if (list_entries(place, path, folder, nodes, subfolders) == Listed::Failed) {
        counters_.unreadable.fetch_add(1, std::memory_order_relaxed);
        // A package or Photos library that cannot be listed keeps its kind; the unreadable counter
        // is the sign of the failure.
        if (folder.kind == NodeKind::Folder) folder.kind = NodeKind::Unreadable;
        return folder;
    }
    report_progress_if_due();
    walk_subfolders(subfolders, folder, nodes);
    return folder;
}

Walker::Listed Walker::list_entries(const FolderPlace& place, const std::optional<std::string>& path, Tmp& folder,
                                    Nodes nodes, std::vector<Subfolder>& subfolders) {
    // O_NOFOLLOW makes the open fail if the folder was replaced by a symbolic link after its
    // parent was listed.
    UniqueFd opened(::openat(place.anchor ? place.anchor->get() : AT_FDCWD, place.relative.c_str(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened) return Listed::Failed;
    auto listing = listdir::list_open(opened.get(), path.value_or(place.relative));
    if (!listing) return Listed::Failed;
    // This folder becomes the ancestor its subfolders are opened from once
    // their paths from the current one would grow too long.
    std::shared_ptr<const UniqueFd> here;
    // While the relative path fits, children keep the current anchor and this folder's descriptor
    // need not stay open during the descent. The first child that does not fit moves the
    // descriptor into here, and later ones share it.
    auto place_of = [&](const std::string& child) {
        if (place.relative.size() + 1 + child.size() <= kLongestRelativePath) {
            return FolderPlace{place.anchor, path::join(place.relative, child)};
        }
        if (!here) here = std::make_shared<const UniqueFd>(std::move(opened));
        return FolderPlace{here, child};
    };

    const bool keep = nodes == Nodes::Keep;
    std::uint64_t files_counted = 0;
    std::uint64_t bytes_counted = 0;
    for (listdir::Entry& entry : *listing) {
        const fsmeta::FileFacts& f = entry.facts;
        // A link's bytes go to the folder but not to the progress counters, and it does not count
        // as a file.
        if (f.is_symlink) {
            folder.bytes = saturating_add(folder.bytes, count_bytes(f));
            continue;
        }
        if (f.is_dir) {
            std::optional<std::string> child_path;
            // A path above the limit is dropped, and the whole subtree is then walked without skip
            // or locked checks. With "/data/skip" (10 characters) as the longest listed path,
            // "photos" in "/data" gives 5 + 1 + 6 = 12 and gets no path.
            if (path && path->size() + 1 + entry.name.size() <= longest_compared_path_) {
                child_path = path::join(*path, entry.name);
            }
            if (child_path && skip_.contains(*child_path)) continue;
            NodeKind leaf_kind;
            // The order decides between overlapping cases: a locked folder on another device
            // becomes NeedsAccess, and a dataless folder on another device becomes OtherVolume
            // without being counted as a placeholder.
            if (child_path && locked_.contains(*child_path)) {
                leaf_kind = NodeKind::NeedsAccess;
            } else if (one_volume_ && f.dev != root_dev_) {
                leaf_kind = NodeKind::OtherVolume;
            } else if (f.dataless) {
                cloud_placeholders_.fetch_add(1, std::memory_order_relaxed);
                leaf_kind = NodeKind::CloudPlaceholder;
            } else {
                const NodeKind kind = folder_kind(entry.name);
                // Drop is inherited: once inside a package, no folder below creates nodes, though
                // its files and bytes still add up.
                const Nodes child_nodes = keep && kind == NodeKind::Folder ? Nodes::Keep : Nodes::Drop;
                // The braces evaluate left to right, so place_of reads the name before it is moved
                // away. Keep that order of fields.
                subfolders.push_back({place_of(entry.name), std::move(child_path), std::move(entry.name), f, kind, child_nodes});
                continue;
            }
            if (keep) folder.children.push_back(leaf(std::move(entry.name), 0, 0, f.mtime, 0, leaf_kind));
            continue;
        }
        const std::uint64_t b = count_bytes(f);
        ++files_counted;
        bytes_counted = saturating_add(bytes_counted, b);
        folder.bytes = saturating_add(folder.bytes, b);
        folder.files = saturating_add(folder.files, 1);
        folder.mtime = std::max(folder.mtime, f.mtime);
        // The test uses counted bytes, not size on disk. With a 1 MiB minimum, a 2 MiB file linked
        // twice gets one node; its second sighting counts 0 bytes and just raises the file count.
        if (keep && (b >= min_file_bytes_ || f.dataless)) {
            const NodeKind kind = f.dataless ? NodeKind::CloudPlaceholder : NodeKind::File;
            folder.children.push_back(leaf(std::move(entry.name), b, 1, f.mtime, f.atime, kind));
        }
    }
    // One addition per folder rather than per file keeps workers off each
    // other's cache lines; reports read the counters only between folders.
    counters_.files.fetch_add(files_counted, std::memory_order_relaxed);
    counters_.bytes.fetch_add(bytes_counted, std::memory_order_relaxed);
    return Listed::Yes;
}

void Walker::walk_subfolders(std::vector<Subfolder>& subfolders, Tmp& folder, Nodes nodes) {
    // Sized up front so that each task writes its own slot. Merging by index afterwards keeps the
    // children in listing order, whichever subtree finishes first.
    std::vector<Tmp> results(subfolders.size());
    auto walk_one = [&](std::size_t i) {
        Subfolder& sub = subfolders[i];
        results[i] = walk_folder(sub.place, sub.path, std::move(sub.name), sub.facts, sub.kind, sub.nodes);
    };
    if (subfolders.size() == 1) {
        walk_one(0);
    } else if (subfolders.size() > 1) {
        // Grain 1: every subfolder is a task of its own that an idle worker can
        // take, however unevenly the sizes of the subtrees fall.
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, subfolders.size(), 1),
            [&](const tbb::blocked_range<std::size_t>& range) {
                for (std::size_t i = range.begin(); i != range.end(); ++i) walk_one(i);
            },
            tbb::simple_partitioner());
    }
    // Lets go of the shared anchor descriptors before the merge.
    subfolders = {};

    if (nodes == Nodes::Keep) folder.children.reserve(folder.children.size() + results.size());
    for (Tmp& result : results) {
        // Totals are added even when nodes are dropped, which is how a package gets its full size.
        add_into(folder, result);
        if (nodes == Nodes::Keep) folder.children.push_back(std::move(result));
    }
}

void Walker::report_progress_if_due() {
    if (!progress_) return;
    const auto since_start = std::chrono::steady_clock::now() - start_;
    const auto now = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count());
    std::uint64_t last = last_report_ms_.load(std::memory_order_relaxed);
    // Another worker may have stored a later time since this one read the clock. With now 249 and
    // last 250, the unsigned subtraction would wrap to a huge wait and pass the check below.
    const std::uint64_t waited = now > last ? now - last : 0;
    if (waited < kReportIntervalMs) return;
    // Workers that read the same last value compete here. One exchange succeeds and its worker
    // reports; the others find the value changed and return.
    if (!last_report_ms_.compare_exchange_strong(last, now, std::memory_order_relaxed)) return;
    // An exception thrown here inside a parallel loop makes TBB cancel the loop's remaining tasks
    // and rethrow it in the thread that started the loop.
    progress_(WalkProgress{counters_.files.load(std::memory_order_relaxed),
                           counters_.folders.load(std::memory_order_relaxed),
                           counters_.bytes.load(std::memory_order_relaxed)});
}

}  // namespace kelvo::tree
