#pragma once
// Registers the views this foundation brings: the Overview page.

#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

void registerFoundationViews(Registry& registry);

}  // namespace kelvo::app
