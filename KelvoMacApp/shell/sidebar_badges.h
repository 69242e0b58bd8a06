#pragma once
// The sidebar's badge of a page: what the page's feature registered (a size
// or a count), or none. Counts are plain digits (1234, no grouping).

#include <optional>
#include <string>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

// A count as a badge; no badge for 0.
std::optional<std::string> countBadge(std::size_t count);
std::optional<std::string> sidebarBadge(AppModel& model, const Registry& registry, Page page);

}  // namespace kelvo::app
