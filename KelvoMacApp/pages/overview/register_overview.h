#pragma once
// Registers the Overview page.

#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

void registerOverviewViews(Registry& registry);

}  // namespace kelvo::app
