/*
 * Turns the category table into candidate paths. `table_candidates` resolves each root against the
 * home folders, skips the locked ones, and hands the rest to `add_root`, which decides by kind
 * whether the root itself, its entries, the entries one level further down or those with a listed
 * extension are taken. Each of these routes leads to `expand`, which applies the category's
 * excludes and attaches its position and safety. Duplicates are not removed here, so one path may
 * appear under two categories.
 */
#include "engine/cleanup/table_candidates.h"

#include <algorithm>
#include <string_view>

#include "engine/cleanup/category_table.h"
#include "engine/cleanup/followed_kind.h"
#include "engine/cleanup/list_dir.h"
#include "engine/cleanup/lies_in_any.h"
#include "engine/base/path_components.h"
#include "engine/base/name_extension.h"
#include "engine/base/utf8.h"

namespace kelvo::cleanup {

namespace {

bool contains(std::span<const std::string_view> list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void add_children(std::size_t category, const std::string& folder, std::vector<Candidate>& out) {
    for (auto& entry : list_dir(folder)) {
        if (entry.facts.dataless) continue;  // cloud placeholders are not on this disk
        if (auto candidate = expand(category, std::move(entry.path), std::move(entry.name))) {
            out.push_back(std::move(*candidate));
        }
    }
}

void add_itself(std::size_t category, const Root& root, const std::string& root_path, std::vector<Candidate>& out) {
    if (followed_kind(root_path) == FollowedKind::Missing) return;
    std::string name;
    // Looked up by the table's relative text, not the resolved path; ".npm/_cacache" then shows as
    // "npm" instead of "_cacache".
    if (auto known = itself_display_name(root.path)) {
        name = std::string(*known);
    } else if (auto last = path::file_name(root_path)) {
        name = utf8::lossy(*last);
    }
    if (auto candidate = expand(category, root_path, std::move(name))) out.push_back(std::move(*candidate));
}

void add_with_extension(std::size_t category, const Root& root, const std::string& root_path,
                        std::vector<Candidate>& out) {
    for (auto& entry : list_dir(root_path)) {
        if (entry.facts.dataless) continue;
        // From the path: the entry's raw name, not its display text.
        const auto extension = path::extension(entry.path);
        // The extension has to be read and tested before `entry.path` is moved from below.
        if (!extension || !extension_in(*extension, root.extensions, LetterCase::AsciiCapitalsSmall)) {
            continue;
        }
        if (auto candidate = expand(category, std::move(entry.path), std::move(entry.name))) {
            out.push_back(std::move(*candidate));
        }
    }
}

void add_root(std::size_t category, const Root& root, const std::string& root_path, std::vector<Candidate>& out) {
    switch (root.kind) {
        case RootKind::Itself:
            add_itself(category, root, root_path, out);
            break;
        case RootKind::Children:
            add_children(category, root_path, out);
            break;
        case RootKind::Grandchildren:
            for (const auto& entry : list_dir(root_path)) {
                // Files directly under the root are passed over; for Xcode's archives, only what
                // lies inside the first-level folders is taken.
                if (entry.facts.is_dir) add_children(category, entry.path, out);
            }
            break;
        case RootKind::ChildrenWithExtension:
            add_with_extension(category, root, root_path, out);
            break;
    }
}

}  // namespace

std::optional<Candidate> expand(std::size_t category, std::string path, std::string name) {
    // `at` throws for a position outside the table, so a project candidate's category must not be
    // passed here.
    const CategoryDef& def = CATEGORIES.at(category);
    if (contains(def.excludes, name)) return std::nullopt;
    // The empty first field is the project date, which only the project search fills in.
    return Candidate{std::nullopt, std::move(path), std::move(name), category, def.safety};
}

TableCandidates table_candidates(const HomeFolders& folders, const std::vector<std::string>& locked) {
    TableCandidates found;
    for (std::size_t category = 0; category < CATEGORIES.size(); ++category) {
        const CategoryDef& def = CATEGORIES[category];
        bool needs_access = false;
        for (const Root& root : def.roots) {
            const std::string root_path = folders.resolve(root.path);
            if (lies_in_any(root_path, locked)) {
                // A locked root is only probed for existence. The category's other roots are still
                // read, and the flag keeps its name from being reported twice.
                if (followed_kind(root_path) != FollowedKind::Missing) needs_access = true;
                continue;
            }
            add_root(category, root, root_path, found.candidates);
        }
        if (needs_access) found.needs_access.emplace_back(def.name);
    }
    return found;
}

}  // namespace kelvo::cleanup
