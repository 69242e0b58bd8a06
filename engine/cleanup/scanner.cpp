/*
 * Runs the junk scan from candidate paths to finished categories. `scan_categories` gathers table
 * candidates and, on request, project ones into a single list, filters it, has it sized on the
 * pool, and passes both the list and the sized items to `assemble`. Each sized item refers to its
 * candidate by index, so the list must keep its order and length from sizing until assembly is
 * done. A cancelled scan takes the same path with fewer items.
 */
#include "engine/cleanup/scanner.h"

#include <algorithm>
#include <utility>

#include "engine/base/path_components.h"
#include "engine/cleanup/broad_overlap.h"
#include "engine/cleanup/category_table.h"
#include "engine/cleanup/default_selection.h"
#include "engine/cleanup/finish_category.h"
#include "engine/cleanup/project_constants.h"
#include "engine/cleanup/project_search.h"
#include "engine/cleanup/sizing.h"
#include "engine/cleanup/table_candidates.h"

namespace kelvo::cleanup {

namespace {

// Kelvo's own folders are never junk: the person would lose the history,
// the quarantine or the preferences, or pay to compile the rules again.
bool touches_own_folder(const std::string& candidate, const std::vector<std::string>& own) {
    // Both directions matter: with an own folder "/a/b", the candidate "/a/b/c" lies inside it and
    // the candidate "/a" would take it along, while "/a/bc" does neither.
    return std::ranges::any_of(own, [&](const std::string& folder) {
        return path::starts_with(candidate, folder) || path::starts_with(folder, candidate);
    });
}

void drop_ignored_and_refused(std::vector<Candidate>& candidates, const PathSet& ignored,
                              const safety::Safety& safety, const HomeFolders& folders) {
    const std::vector<std::string> own = folders.own_folders();
    std::erase_if(candidates, [&](const Candidate& candidate) {
        return ignored.contains(candidate.path) || safety.check_path(candidate.path).has_value() ||
               touches_own_folder(candidate.path, own);
    });
}

std::vector<CategoryResult> assemble(const std::vector<Candidate>& candidates, std::vector<SizedItem> sized,
                                     std::int64_t now) {
    std::vector<std::vector<CleanupItem>> per_category(kCategories.size());
    std::vector<CleanupItem> project_items;
    for (auto& [item, index] : sized) {
        const Candidate& candidate = candidates[index];
        // Project items have no slot in `per_category`, so this test must come before the category
        // is used as an index.
        if (candidate.category == kProjectCategory) {
            select_project_item(item, candidate.project_mtime, now);
            project_items.push_back(std::move(item));
        } else {
            per_category[candidate.category].push_back(std::move(item));
        }
    }

    std::vector<CategoryResult> categories;
    for (std::size_t index = 0; index < kCategories.size(); ++index) {
        auto& items = per_category[index];
        if (items.empty()) continue;
        const CategoryDef& def = kCategories[index];
        // The rule is given the category's whole list, and must run before `finish` takes the
        // items by move.
        apply_preselect(def, items, now);
        categories.push_back(finish(std::string(def.id), std::string(def.name), def.group, def.safety, def.action,
                                    std::string(def.explain), std::move(items)));
    }
    if (!project_items.empty()) {
        categories.push_back(finish(std::string(kProjectBuildId), std::string(kProjectBuildName), kProjectBuildGroup,
                                    kProjectBuildSafety, kProjectBuildAction, std::string(kProjectBuildExplain),
                                    std::move(project_items)));
    }
    return categories;
}

}  // namespace

ScanResult scan_categories(const HomeFolders& folders, const safety::Safety& safety, const PathSet& ignored,
                           const std::vector<std::string>& locked, bool include_projects, const CancelToken& cancel,
                           const SizingProgress& on_progress, const Clock& clock) {
    ScanResult result;
    TableCandidates table = table_candidates(folders, locked);
    // "Library/Caches/Homebrew", for one, is both a child of the broad cache category and a root
    // of the package caches. Project finds join the list later and are not part of this step.
    drop_broad_overlaps(table.candidates);
    std::vector<Candidate> candidates = std::move(table.candidates);
    result.needs_access = std::move(table.needs_access);

    if (include_projects) {
        ProjectSearch projects = find_projects(folders.home, locked, cancel);
        std::move(projects.candidates.begin(), projects.candidates.end(), std::back_inserter(candidates));
        if (projects.needs_access) result.needs_access.emplace_back(kProjectNeedsAccess);
    }

    // Has to come before sizing: erasing afterwards would shift positions and tie sizes to the
    // wrong candidates.
    drop_ignored_and_refused(candidates, ignored, safety, folders);
    // A clock that reads before 1970 counts as 0.
    const std::int64_t now = std::max<std::int64_t>(clock.now_seconds(), 0);
    std::vector<SizedItem> sized = size_candidates(candidates, cancel, on_progress);
    result.categories = assemble(candidates, std::move(sized), now);
    return result;
}

}  // namespace kelvo::cleanup
