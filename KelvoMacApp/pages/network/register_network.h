#pragma once
// The network activity feature's registrations.

#include "KelvoMacApp/shell/registry.h"
#include "platform/desktop/timers.h"

namespace kelvo::app {

// The Network activity page (its refresh pauses on `timers`), the app
// inspector and the sidebar badge.
void registerNetworkViews(Registry& registry, platform::Timers& timers);

}  // namespace kelvo::app
