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
// ancestor, so no depth of tree meets the system's limit on path length;
// while few folders are held open, by their name alone from their parent,
// whose descriptor is held until its last subfolder has been opened.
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

#include <algorithm>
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
#include "engine/base/populate_pages.h"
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
        pool::run([&] {
            Place place{.anchor = nullptr, .name = path, .length = path.size(), .parent = nullptr};
            walk_folder(place, root, links == RootLinks::Follow ? 0 : O_NOFOLLOW);
        });
    }

    // A visitor answered Stop.
    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

    // Where a folder is opened from: a path relative to an open ancestor (or,
    // without one, the path as given), kept short by making a folder the new
    // ancestor whenever the path would grow past kLongestRelativePath, so only
    // a few ancestors per chain stay open. With `parent`, the folder is opened
    // by its name from there instead: one component for the system to look up.
    //
    // The relative path is not stored: a place holds its name and the place
    // of its folder, which outlives it (it is held by the frame walking the
    // folder's subfolders), and the path is put together only when needed.
    struct Place {
        std::shared_ptr<const UniqueFd> anchor;  // none: the path is the root's, as given
        const Place* up = nullptr;  // none: `name` is the whole path from `anchor`
        std::string name;
        std::size_t length = 0;  // of the path from `anchor`
        std::shared_ptr<const UniqueFd> parent;

        // The path from `anchor` (path::join of the names from the top place).
        std::string relative() const {
            std::vector<const Place*> chain;
            for (const Place* at = this; at != nullptr; at = at->up) chain.push_back(at);
            std::string out;
            out.reserve(length);
            for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
                if (!out.empty() && out.back() != '/') out += '/';
                out += (*at)->name;
            }
            return out;
        }
    };
    static constexpr std::size_t kLongestRelativePath = 2048;
    // Parents held open at once for their subfolders, across the walk's
    // workers; beyond it folders are opened by their path from the anchor.
    // Small beside the usual limit of 1,024 descriptors, which the app's
    // other walks and files share.
    static constexpr int kHeldParents = 64;

private:
    bool ended() const { return stopped() || cancel_.is_cancelled(); }
    void stop() { stopped_.store(true, std::memory_order_relaxed); }

    void walk_folder(Place& place, Folder& folder, int no_follow) {
        const Visit entered = visitor_.enter(folder);
        if (entered == Visit::Stop) stop();
        if (entered != Visit::Continue || ended()) {
            place.parent.reset();
            return;
        }
        std::vector<Place> places;
        std::vector<Folder> subfolders;
        if (!list(place, folder, no_follow, places, subfolders)) return;
        walk_subfolders(places, subfolders);
        visitor_.join(folder, std::span<Folder>(subfolders));
    }

    // Lists and visits one folder, collecting the subfolders to walk; the
    // listing is gone before any subfolder is walked, and the folder's
    // descriptor too unless it became an anchor or is held as the parent.
    // False when the folder failed.
    bool list(Place& place, Folder& folder, int no_follow, std::vector<Place>& places,
              std::vector<Folder>& subfolders) {
        constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
        UniqueFd opened(place.parent ? ::openat(place.parent->get(), place.name.c_str(), kFlags | no_follow)
                        : place.up   ? ::openat(place.anchor ? place.anchor->get() : AT_FDCWD,
                                                place.relative().c_str(), kFlags | no_follow)
                                     : ::openat(place.anchor ? place.anchor->get() : AT_FDCWD, place.name.c_str(),
                                                kFlags | no_follow));
        // Once opened, a folder needs its parent no more: the last one to
        // open closes it.
        place.parent.reset();
        if (!opened) {
            visitor_.failed(folder, IoError::from_errno(errno, place.relative()));
            return false;
        }
        // One listing per worker, reused from folder to folder; taken out while
        // in use, so a visitor that walks again on this worker gets its own.
        thread_local std::vector<listdir::Entry> spare;
        std::vector<listdir::Entry> entries = std::exchange(spare, {});
        struct GiveBack {
            std::vector<listdir::Entry>& entries;
            ~GiveBack() {
                // A huge folder's listing is not kept whole for the worker's
                // lifetime, but its first entries are, so the next folder
                // does not grow a listing from nothing again.
                if (entries.capacity() > kKeptListingEntries) {
                    entries.resize(std::min(entries.size(), kKeptListingEntries));
                    entries.shrink_to_fit();
                }
                spare = std::move(entries);
            }
        } give_back{entries};
        // The path goes into errors only, so it is put together only for one.
        auto count = listdir::list_open_into(opened.get(), {}, entries);
        if (!count) {
            IoError error = std::move(count.error());
            error.path = place.relative();
            visitor_.failed(folder, error);
            return false;
        }
        const std::span<listdir::Entry> listing(entries.data(), *count);
        if constexpr (requires { visitor_.listed(folder, std::span<const listdir::Entry>(listing)); }) {
            visitor_.listed(folder, std::span<const listdir::Entry>(listing));
        }
        const std::size_t folders = static_cast<std::size_t>(std::ranges::count_if(
            listing, [](const listdir::Entry& entry) { return entry.facts.is_dir && !entry.facts.is_symlink; }));
        places.reserve(folders);
        subfolders.reserve(folders);
        memory::populate_room(places, 0, folders);
        memory::populate_room(subfolders, 0, folders);
        std::shared_ptr<const UniqueFd> here;
        std::shared_ptr<const UniqueFd> parent;
        if (folders > 0 && held_parents_.fetch_add(1, std::memory_order_relaxed) < kHeldParents) {
            parent = std::shared_ptr<const UniqueFd>(new UniqueFd(std::move(opened)), [this](const UniqueFd* held) {
                delete held;
                held_parents_.fetch_sub(1, std::memory_order_relaxed);
            });
        } else if (folders > 0) {
            held_parents_.fetch_sub(1, std::memory_order_relaxed);
        }
        // Names never end in a slash; the root's path may ("/").
        const bool ends_in_separator = place.length == 0 || (place.up == nullptr && place.name.back() == '/');
        auto place_of = [&](std::string&& name) {
            const std::size_t length = name.size();
            if (place.length + 1 + length <= kLongestRelativePath) {
                return Place{.anchor = place.anchor,
                             .up = &place,
                             .name = std::move(name),
                             .length = place.length + (ends_in_separator ? 0 : 1) + length,
                             .parent = parent};
            }
            if (!here) here = parent ? parent : std::make_shared<const UniqueFd>(std::move(opened));
            return Place{.anchor = here, .name = std::move(name), .length = length, .parent = nullptr};
        };
        Folder next{};
        std::string folder_name;
        for (listdir::Entry& entry : listing) {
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
                places.push_back(place_of(std::move(folder_name)));
                subfolders.push_back(std::exchange(next, Folder{}));
            }
        }
        if constexpr (requires { visitor_.visited(folder); }) visitor_.visited(folder);
        return true;
    }

    static constexpr std::size_t kKeptListingEntries = 1024;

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
    std::atomic<int> held_parents_{0};
};

}  // namespace kelvo::tree
