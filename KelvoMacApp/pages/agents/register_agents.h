#pragma once
// Agents in the app: the "Agents" settings tab, and what the agent server
// needs from the app folder (its version) and the desktop (attention).

#include <string>

#include "KelvoMacApp/model/agents/agents_store.h"
#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

// The version is the app folder's "CFBundleShortVersionString" when it is a
// string, "dev" otherwise; `attention` outlives the model.
AgentServerSetup agentServerSetup(const std::string& appFolder, Attention& attention);

// Registers the "Agents" tab; call after the other settings tabs (it is last).
void registerAgentsViews(Registry& registry, std::string appFolder);

}  // namespace kelvo::app
