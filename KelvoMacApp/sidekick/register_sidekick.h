#pragma once
// Registers the assistant's views in the window: the corner (pill and
// floating card), the docked panel with its divider, the full page and its
// inspector; and, apart, its settings tab.

#include "KelvoMacApp/model/sidekick/sidekick_keys.h"
#include "KelvoMacApp/shell/registry.h"
#include "platform/desktop/defaults.h"

namespace kelvo::app {

void registerSidekickViews(Registry& registry);
// The "Sidekick" tab: call after the settings window's own tabs and before
// "Agents", which comes last. `defaults` and `keys` (the assistant's) outlive
// the registry's views.
void registerSidekickSettings(Registry& registry, platform::Defaults& defaults, SidekickKeys& keys);

}  // namespace kelvo::app
