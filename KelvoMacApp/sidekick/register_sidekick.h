#pragma once
// Registers the assistant's hosts in the window: the corner (pill and
// floating card) and the docked panel.

#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

void registerSidekickViews(Registry& registry);

}  // namespace kelvo::app
