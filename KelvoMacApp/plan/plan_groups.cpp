/*
 * Collects plan entries into named groups in one pass, using a map from group name to position in
 * the result, then orders entries and groups by size. The key is the name the namer returns, not
 * the category, so two categories given the same name share a group.
 */
#include "KelvoMacApp/plan/plan_groups.h"

#include <algorithm>
#include <unordered_map>

namespace kelvo::app {

std::vector<PlanGroup> planGroups(const std::vector<client::PlanEntry>& items, const GroupNamer& name) {
    std::vector<PlanGroup> groups;
    std::unordered_map<std::string, std::size_t> index;
    // Many entries share a category label: name each label once.
    std::unordered_map<std::string, std::string> named;
    std::optional<std::string> uncategorised;
    for (const auto& item : items) {
        std::string group;
        if (item.category) {
            auto found = named.find(*item.category);
            if (found == named.end()) found = named.emplace(*item.category, name(item.category)).first;
            group = found->second;
        } else {
            if (!uncategorised) uncategorised = name(std::nullopt);
            group = *uncategorised;
        }
        // The size before the push is the new group's position: with two groups present, a new
        // name gets 2. Positions survive a reallocation by push_back, where pointers would not.
        auto [at, added] = index.emplace(group, groups.size());
        if (added) groups.push_back(PlanGroup{.name = group, .entries = {}, .bytes = 0});
        groups[at->second].entries.push_back(item);
        groups[at->second].bytes += item.bytes;
    }
    for (auto& group : groups)
        std::ranges::stable_sort(group.entries, std::greater{}, &client::PlanEntry::bytes);
    std::ranges::stable_sort(groups, std::greater{}, &PlanGroup::bytes);
    return groups;
}

}  // namespace kelvo::app
