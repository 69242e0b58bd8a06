#include "engine/cleanup/project_search.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string_view>
#include <unordered_set>

#include "engine/cleanup/followed_kind.h"
#include "engine/cleanup/list_dir.h"
#include "engine/cleanup/lies_in_any.h"
#include "engine/cleanup/project_constants.h"
#include "engine/base/path_components.h"
#include "engine/fs/listdir.h"
#include "engine/tree/parallel_walk.h"
#include "engine/base/name_extension.h"
#include "engine/base/utf8.h"
#include "engine/base/worker_pool.h"

namespace kelvo::cleanup {

namespace {

using tree::Visit;

template <typename List>
bool contains(const List& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Finder's marker files are not part of what the person changed.
std::int64_t newest_besides(std::span<const listdir::Entry> entries, std::string_view build_folder) {
    std::int64_t newest = 0;
    for (const auto& entry : entries) {
        if (entry.name != build_folder && !is_finder_marker(entry.name)) newest = std::max(newest, entry.facts.mtime);
    }
    return newest;
}

bool skipped_for_descent(const listdir::Entry& entry, const std::vector<std::string_view>& claimed) {
    if (contains(claimed, entry.name)) return true;
    if (entry.name.starts_with('.')) return true;
    if (contains(kSearchSkipNames, entry.name)) return true;
    const auto extension = name_extension(entry.name);
    return extension && extension_in(*extension, kSearchSkipExtensions, LetterCase::Exact);
}


// Finds the build folders of one project root and its sub-folders.
class ProjectVisitor {
public:
    struct Folder {
        std::string path;
        std::size_t depth = 0;
        // Build folder names a marker row claimed here: never descended into.
        std::vector<std::string_view> claimed;
        // What was found here, then, once joined, at and below the folder in
        // listing order.
        std::vector<Candidate> found;
    };

    Visit enter(Folder& folder) const { return folder.depth >= kSearchMaxDepth ? Visit::Skip : Visit::Continue; }

    // An unreadable folder holds no projects the search could offer.
    void failed(Folder&, const IoError&) const {}

    // Raw names straight from the listing: every test below compares them with
    // ASCII constants, which a name that is not UTF-8 never equals, raw or
    // decoded. Paths are joined only for the folders the search enters.
    void listed(Folder& folder, std::span<const listdir::Entry> listing) const {
        std::unordered_set<std::string_view> names;
        names.reserve(listing.size());
        for (const auto& entry : listing) {
            if (!is_finder_marker(entry.name)) names.insert(entry.name);
        }
        for (const ProjectMarker& row : kProjectMarkers) {
            if (!names.contains(row.build_folder) || contains(folder.claimed, row.build_folder) ||
                !names.contains(row.marker)) {
                continue;
            }
            std::string build_path = path::join(folder.path, row.build_folder);
            if (followed_kind(build_path) != FollowedKind::Folder) continue;
            folder.claimed.push_back(row.build_folder);
            const auto project_name = path::file_name(folder.path);
            std::string name = project_name ? utf8::lossy(*project_name) : std::string();
            name += kProjectNameSeparator;
            name += row.label;
            folder.found.push_back({newest_besides(listing, row.build_folder), std::move(build_path), std::move(name),
                                    kProjectCategory, row.safety});
        }
    }

    Visit visit(Folder& folder, listdir::Entry& entry, Folder& subfolder) const {
        if (!entry.facts.is_dir || entry.facts.dataless || skipped_for_descent(entry, folder.claimed)) {
            return Visit::Skip;
        }
        subfolder.path = path::join(folder.path, entry.name);
        subfolder.depth = folder.depth + 1;
        return Visit::Continue;
    }

    void join(Folder& folder, std::span<Folder> subfolders) const {
        for (Folder& sub : subfolders) std::move(sub.found.begin(), sub.found.end(), std::back_inserter(folder.found));
    }
};

}  // namespace

void search(const std::string& folder, std::size_t depth, const CancelToken& cancel, std::vector<Candidate>& out) {
    ProjectVisitor visitor;
    ProjectVisitor::Folder root;
    root.path = folder;
    root.depth = depth;
    tree::ParallelWalk<ProjectVisitor>(visitor, cancel).run(folder, root, tree::RootLinks::Follow);
    std::move(root.found.begin(), root.found.end(), std::back_inserter(out));
}

ProjectSearch find_projects(const std::string& home, const std::vector<std::string>& locked,
                            const CancelToken& cancel) {
    ProjectSearch result;
    std::vector<std::string> roots;
    for (std::string_view name : kProjectRoots) {
        std::string root = path::join(home, name);
        if (followed_kind(root) != FollowedKind::Folder) continue;
        if (lies_in_any(root, locked)) {
            result.needs_access = true;
        } else {
            roots.push_back(std::move(root));
        }
    }

    std::vector<std::vector<Candidate>> found(roots.size());
    if (!roots.empty()) {
        pool::run([&] {
            tbb::parallel_for(std::size_t{0}, roots.size(), [&](std::size_t i) { search(roots[i], 0, cancel, found[i]); });
        });
    }

    path::PathSet seen;
    for (auto& list : found) {
        for (auto& candidate : list) {
            if (seen.insert(candidate.path).second) result.candidates.push_back(std::move(candidate));
        }
    }
    return result;
}

}  // namespace kelvo::cleanup
