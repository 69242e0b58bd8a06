#pragma once
// A plan's accepted entries grouped for the review sheet: by group name,
// each group largest entry first, groups by their total, largest first
// (both sorts stable; equal totals keep first-seen order). Computed once per
// plan, not per paint.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine-interface/KelvoEngine/plan_records.h"

namespace kelvo::app {

struct PlanGroup {
    std::string name;
    std::vector<client::PlanEntry> entries;
    std::uint64_t bytes = 0;
};

using GroupNamer = std::function<std::string(const std::optional<std::string>& category)>;

std::vector<PlanGroup> planGroups(const std::vector<client::PlanEntry>& items, const GroupNamer& name);

}  // namespace kelvo::app
