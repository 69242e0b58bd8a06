#pragma once
// Registers the assistant's views in the window: the corner (pill and
// floating card), the docked panel with its divider, the full page and its
// inspector; and, apart, its settings tab.

#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

void registerSidekickViews(Registry& registry);
// The "Sidekick" tab: call after the settings window's own tabs and before
// "Agents", which comes last. It writes through the Sidekick store only.
void registerSidekickSettings(Registry& registry);

}  // namespace kelvo::app
