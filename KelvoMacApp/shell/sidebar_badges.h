#pragma once
// The sidebar's badge of a page: the junk pages' movable size, the number of
// large files and of history batches, and whatever other subsystems
// registered for their pages. Counts are plain digits (1234, no grouping).

#include <optional>
#include <string>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

// No badge for 0.
std::optional<std::string> countBadge(std::size_t count);
std::optional<std::string> sidebarBadge(AppModel& model, const Registry& registry, Page page);

}  // namespace kelvo::app
