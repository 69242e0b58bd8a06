/*
 * Removes candidates of broad categories that overlap a specific one. It gathers the path
 * components of the specific candidates, marks each broad candidate that contains or lies inside
 * one of them, then moves the unmarked ones into a new list in their old order.
 */
#include "engine/cleanup/broad_overlap.h"

#include <algorithm>

#include "engine/cleanup/category_table.h"
#include "engine/base/path_components.h"

namespace kelvo::cleanup {

namespace {

using Components = std::vector<path::Component>;

bool is_prefix(const Components& head, const Components& whole) {
    // The size check comes first because std::equal reads as many elements from whole as head has.
    return head.size() <= whole.size() && std::equal(head.begin(), head.end(), whole.begin());
}

bool is_broad(const Candidate& candidate) { return CATEGORIES.at(candidate.category).broad; }

}  // namespace

void drop_broad_overlaps(std::vector<Candidate>& candidates) {
    // Components are views into the candidates' paths, which stay put until
    // the erase below.
    std::vector<Components> specific;
    for (const auto& candidate : candidates) {
        if (!is_broad(candidate)) specific.push_back(path::components(candidate.path));
    }
    std::vector<bool> drop(candidates.size(), false);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!is_broad(candidates[i])) continue;
        const Components mine = path::components(candidates[i].path);
        // Both directions count: a broad Library/Caches/JetBrains also goes when only an item
        // inside it is listed.
        drop[i] = std::any_of(specific.begin(), specific.end(),
                              [&](const Components& other) { return is_prefix(other, mine) || is_prefix(mine, other); });
    }
    std::vector<Candidate> kept;
    kept.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!drop[i]) kept.push_back(std::move(candidates[i]));
    }
    candidates = std::move(kept);
}

}  // namespace kelvo::cleanup
