#pragma once
// Registers the junk pages (one CleanupPage view for System junk and
// Developer) and the inspector of junk categories and items.

#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

void registerCleanupViews(Registry& registry);

}  // namespace kelvo::app
