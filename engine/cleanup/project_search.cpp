/*
 * Walks the project roots under the home folder and collects build folders that have their marker
 * entry beside them. `find_projects` picks the roots that exist and are not locked, then starts
 * one `search` per root on the pool; `search` lists a folder once, matches the marker rows against
 * that listing, and recurses into the sub-folders that remain. Parallel branches share the cancel
 * token but write to lists of their own, which are joined in order after each loop ends.
 */
#include "engine/cleanup/project_search.h"

#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "engine/cleanup/followed_kind.h"
#include "engine/cleanup/list_dir.h"
#include "engine/cleanup/lies_in_any.h"
#include "engine/cleanup/project_constants.h"
#include "engine/base/path_components.h"
#include "engine/fs/listdir.h"
#include "engine/base/name_extension.h"
#include "engine/base/utf8.h"
#include "engine/base/worker_pool.h"

namespace kelvo::cleanup {

namespace {

template <typename List>
bool contains(const List& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Dates a project by its direct entries, leaving out the build folder so that a rebuild does not
// make the project look recent: with package.json at 100, src at 250 and node_modules at 900, the
// result for node_modules is 250. With no other entry it is 0.
std::int64_t newest_besides(const std::vector<listdir::Entry>& entries, std::string_view build_folder) {
    std::int64_t newest = 0;
    for (const auto& entry : entries) {
        if (entry.name != build_folder) newest = std::max(newest, entry.facts.mtime);
    }
    return newest;
}

bool skipped_for_descent(const listdir::Entry& entry, const std::vector<std::string_view>& claimed) {
    // Needed for `venv`, the one build folder name in the marker rows that is neither hidden nor a
    // skip name.
    if (contains(claimed, entry.name)) return true;
    if (entry.name.starts_with('.')) return true;
    if (contains(SEARCH_SKIP_NAMES, entry.name)) return true;
    const auto extension = name_extension(entry.name);
    return extension && extension_in(*extension, SEARCH_SKIP_EXTENSIONS, LetterCase::Exact);
}

}  // namespace

void search(const std::string& folder, std::size_t depth, const CancelToken& cancel, std::vector<Candidate>& out) {
    if (depth == SEARCH_MAX_DEPTH || cancel.is_cancelled()) return;
    // Raw names straight from the listing: every test below compares them with
    // ASCII constants, which a name that is not UTF-8 never equals, raw or
    // decoded. Paths are joined only for the folders the search enters.
    auto listed = listdir::list(folder);
    if (!listed) return;
    std::vector<listdir::Entry>& entries = *listed;
    std::erase_if(entries, [](const listdir::Entry& entry) { return is_finder_marker(entry.name); });
    // Holds views into `entries`, so the listing must not change from here on; Finder's markers
    // are erased first for that reason.
    std::unordered_set<std::string_view> names;
    names.reserve(entries.size());
    for (const auto& entry : entries) names.insert(entry.name);

    std::vector<std::string_view> claimed;
    for (const ProjectMarker& row : PROJECT_MARKERS) {
        if (!names.contains(row.build_folder) || contains(claimed, row.build_folder) || !names.contains(row.marker)) {
            continue;
        }
        std::string build_path = path::join(folder, row.build_folder);
        // A link to a folder counts; a plain file named `build` does not.
        if (followed_kind(build_path) != FollowedKind::Folder) continue;
        claimed.push_back(row.build_folder);
        const auto project_name = path::file_name(folder);
        std::string name = project_name ? utf8::lossy(*project_name) : std::string();
        name += kProjectNameSeparator;
        name += row.label;
        out.push_back({newest_besides(entries, row.build_folder), std::move(build_path), std::move(name),
                       kProjectCategory, row.safety});
    }

    std::vector<std::string> descend;
    for (const auto& entry : entries) {
        if (!entry.facts.is_dir || entry.facts.is_symlink || entry.facts.dataless) continue;
        if (!skipped_for_descent(entry, claimed)) descend.push_back(path::join(folder, entry.name));
    }
    // A lone sub-folder needs neither a task nor a list of its own, so its finds go straight into
    // `out`.
    if (descend.size() == 1) {
        search(descend.front(), depth + 1, cancel, out);
        return;
    }
    // Each sub-folder fills a list of its own; joining them in listing order
    // keeps the result independent of the number of workers.
    std::vector<std::vector<Candidate>> found(descend.size());
    tbb::parallel_for(std::size_t{0}, descend.size(),
                      [&](std::size_t i) { search(descend[i], depth + 1, cancel, found[i]); });
    for (auto& list : found) {
        std::move(list.begin(), list.end(), std::back_inserter(out));
    }
}

ProjectSearch find_projects(const std::string& home, const std::vector<std::string>& locked,
                            const CancelToken& cancel) {
    ProjectSearch result;
    std::vector<std::string> roots;
    for (std::string_view name : PROJECT_ROOTS) {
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
            // The first root to reach a path keeps it; the path enters `seen` before the candidate
            // is moved away.
            if (seen.insert(candidate.path).second) result.candidates.push_back(std::move(candidate));
        }
    }
    return result;
}

}  // namespace kelvo::cleanup
