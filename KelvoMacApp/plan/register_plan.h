#pragma once
// Registers the plan road's views: the plan bar, the review sheet and the
// "Review plan…" command of the Clean menu.

#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

void registerPlanViews(Registry& registry);

}  // namespace kelvo::app
