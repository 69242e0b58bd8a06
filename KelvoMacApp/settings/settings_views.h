#pragma once
// Registers the settings window's own tabs ("General", "Appearance",
// "Ignored"), in that order; the assistant and agents subsystems add
// "Sidekick" and "Agents" after them.

#include <string>

#include "KelvoMacApp/launch/updates.h"
#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

// `updates` and the home folder must outlive the registry's views.
void registerSettingsViews(Registry& registry, const Updates& updates, std::string home);

}  // namespace kelvo::app
