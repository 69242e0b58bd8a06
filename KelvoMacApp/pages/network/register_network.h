#pragma once
// The network activity feature's registrations.

#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

// The sidebar badge of Network activity.
void registerNetworkViews(Registry& registry);

}  // namespace kelvo::app
