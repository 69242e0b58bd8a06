#pragma once
// The assistant's menu command beside "Show/Hide Sidekick": "New Sidekick
// Chat" (Ctrl+Shift+N) makes a chat and opens the panel.

#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

void registerSidekickCommands(Registry& registry);

}  // namespace kelvo::app
