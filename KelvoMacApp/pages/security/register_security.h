#pragma once
// The security page, the finding inspector and the sidebar badge (findings
// that need a look).

#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

void registerSecurityViews(Registry& registry);

// The badge: attention plus review findings; none without a report or at 0.
std::optional<std::string> securityBadge(AppModel& model);

}  // namespace kelvo::app
