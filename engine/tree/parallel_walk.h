#pragma once
// The engine's one parallel folder walk, on the shared worker pool. What the
// walk is for lives in a visitor: the storage walk, the malware candidate walk
// and the project search are visitors of it.
//
// The walk lists each folder once (listdir), asks the visitor about every
// entry in listing order, walks the folders it answers Continue to in
// parallel, and hands a folder the results of its subfolders in listing
// order, so a result never depends on the number of workers.
//
// Folders below the root are opened with O_NOFOLLOW relative to an open
// ancestor, so no depth of tree meets the system's limit on path length.
//
// The visitor V names its per-folder state `V::Folder` (default-constructible
// and movable): what it needs to know about a folder and what it found there.
// The walk calls, for each folder it is asked to walk:
//
//   Visit enter(Folder& folder)
//       before the folder is listed. Skip: it is not listed (and nothing
//       below is called for it); Stop: the same, and the walk ends.
//   void failed(Folder& folder, const IoError& error)
//       the folder could not be opened or listed; nothing below follows. The
//       error's path is the one the folder was opened by: relative to an open
//       ancestor folder, or the root's own path.
//   void listed(Folder& folder, std::span<const listdir::Entry> entries)
//       optional: the whole listing, before its entries are visited.
//   Visit visit(Folder& folder, listdir::Entry& entry, Folder& subfolder)
//       every entry in listing order. For an entry that is a folder,
//       Continue walks into it with `subfolder` as its state, which the visit
//       fills (it starts default-constructed); Skip leaves it. For any other
//       entry Continue and Skip are the same. Stop ends the walk: no later
//       entry of this folder is visited and no folder not yet entered is
//       listed. The visit may move the entry's name out.
//   void visited(Folder& folder)
//       optional: after the last visit, before the subfolders are walked.
//   void join(Folder& folder, std::span<Folder> subfolders)
//       once the subfolders are done (walked, skipped by enter, failed, or
//       left by a stop or a cancel), in listing order; called for every
//       folder that was listed, with an empty span when it has none.
//
// Different folders are visited on different workers at the same time, so
// what the visitor shares between folders must be safe for that; one folder's
// state is only ever touched by one worker at a time. An exception thrown by
// the visitor ends the walk and leaves `run` with it.

#include <fcntl.h>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>

#include <atomic>
#include <cerrno>
#include <concepts>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/cancel_token.h"
#include "engine/base/io_error.h"
#include "engine/base/path_components.h"
#include "engine/fs/listdir.h"
#include "engine/tree/walk_answer.h"
#include "engine/fs/unique_fd.h"
#include "engine/base/worker_pool.h"

namespace kelvo::tree {

template <typename V>
concept WalkVisitor =
    std::default_initializable<typename V::Folder> && std::movable<typename V::Folder> &&
    requires(V& visitor, typename V::Folder& folder, listdir::Entry& entry, const IoError& error,
             std::span<typename V::Folder> subfolders) {
        { visitor.enter(folder) } -> std::same_as<Visit>;
        { visitor.visit(folder, entry, folder) } -> std::same_as<Visit>;
        visitor.failed(folder, error);
        visitor.join(folder, subfolders);
    };

template <WalkVisitor V>
class ParallelWalk {
public:
    using Folder = typename V::Folder;

    // `visitor` must outlive the walk. A set `cancel` works like a Stop.
    ParallelWalk(V& visitor, CancelToken cancel) : visitor_(visitor), cancel_(std::move(cancel)) {}

    // Walks the folder at `path` (absolute, or relative to the current folder)
    // with `root` as its state, which then holds the joined result. Blocks
    // until done; runs on the worker pool (inline when called from a job
    // already in it).
    void run(const std::string& path, Folder& root, RootLinks links) {
        pool::run([&] { walk_folder(Place{nullptr, path}, root, links == RootLinks::Follow ? 0 : O_NOFOLLOW); });
    }

    // A visitor answered Stop.
    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

    // Where a folder is opened from: a path relative to an open ancestor (or,
    // without one, the path as given), kept short by making a folder the new
    // ancestor whenever the path would grow past kLongestRelativePath, so only
    // a few ancestors per chain stay open.
    struct Place {
        std::shared_ptr<const UniqueFd> anchor;  // none: `relative` is the root's path
        std::string relative;
    };
    static constexpr std::size_t kLongestRelativePath = 2048;

private:
    bool ended() const { return stopped() || cancel_.is_cancelled(); }
    void stop() { stopped_.store(true, std::memory_order_relaxed); }

    void walk_folder(const Place& place, Folder& folder, int no_follow) {
        const Visit entered = visitor_.enter(folder);
        if (entered == Visit::Stop) stop();
        if (entered != Visit::Continue || ended()) return;
        std::vector<Place> places;
        std::vector<Folder> subfolders;
        if (!list(place, folder, no_follow, places, subfolders)) return;
        walk_subfolders(places, subfolders);
        visitor_.join(folder, std::span<Folder>(subfolders));
    }

    // Lists and visits one folder, collecting the subfolders to walk; the
    // listing and the folder's descriptor (unless it became an anchor) are
    // gone before any subfolder is walked. False when the folder failed.
    bool list(const Place& place, Folder& folder, int no_follow, std::vector<Place>& places,
              std::vector<Folder>& subfolders) {
        UniqueFd opened(::openat(place.anchor ? place.anchor->get() : AT_FDCWD, place.relative.c_str(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC | no_follow));
        if (!opened) {
            visitor_.failed(folder, IoError::from_errno(errno, place.relative));
            return false;
        }
        auto listing = listdir::list_open(opened.get(), place.relative);
        if (!listing) {
            visitor_.failed(folder, listing.error());
            return false;
        }
        if constexpr (requires { visitor_.listed(folder, std::span<const listdir::Entry>(*listing)); }) {
            visitor_.listed(folder, std::span<const listdir::Entry>(*listing));
        }
        std::shared_ptr<const UniqueFd> here;
        auto place_of = [&](const std::string& name) {
            if (place.relative.size() + 1 + name.size() <= kLongestRelativePath) {
                return Place{place.anchor, path::join(place.relative, name)};
            }
            if (!here) here = std::make_shared<const UniqueFd>(std::move(opened));
            return Place{here, name};
        };
        Folder next{};
        std::string folder_name;
        for (listdir::Entry& entry : *listing) {
            const bool is_folder = entry.facts.is_dir && !entry.facts.is_symlink;
            // The visitor may take the name; the place is made only for a
            // folder it enters.
            if (is_folder) folder_name = entry.name;
            const Visit answer = visitor_.visit(folder, entry, next);
            if (answer == Visit::Stop) {
                stop();
                break;
            }
            if (answer == Visit::Continue && is_folder) {
                places.push_back(place_of(folder_name));
                subfolders.push_back(std::exchange(next, Folder{}));
            }
        }
        if constexpr (requires { visitor_.visited(folder); }) visitor_.visited(folder);
        return true;
    }

    void walk_subfolders(std::vector<Place>& places, std::vector<Folder>& subfolders) {
        auto walk_one = [&](std::size_t i) { walk_folder(places[i], subfolders[i], O_NOFOLLOW); };
        if (subfolders.size() == 1) {
            walk_one(0);
        } else if (subfolders.size() > 1) {
            // Grain 1: every subfolder is a task of its own that an idle worker
            // can take, however unevenly the sizes of the subtrees fall.
            tbb::parallel_for(
                tbb::blocked_range<std::size_t>(0, subfolders.size(), 1),
                [&](const tbb::blocked_range<std::size_t>& range) {
                    for (std::size_t i = range.begin(); i != range.end(); ++i) walk_one(i);
                },
                tbb::simple_partitioner());
        }
        places = {};
    }

    V& visitor_;
    CancelToken cancel_;
    std::atomic<bool> stopped_{false};
};

}  // namespace kelvo::tree
