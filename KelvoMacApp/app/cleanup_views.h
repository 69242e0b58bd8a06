#pragma once
// Registers the junk pages: one CleanupPage view for System junk and
// Developer.

#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

void registerCleanupViews(Registry& registry);

}  // namespace kelvo::app
