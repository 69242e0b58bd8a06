/*
 * Supplies the agent server's start values and a factory that builds the settings tab when the
 * registry asks for it.
 */
#include "KelvoMacApp/pages/agents/register_agents.h"

#include "KelvoMacApp/launch/info_entry.h"
#include "KelvoMacApp/pages/agents/agents_settings.h"

namespace kelvo::app {

AgentServerSetup agentServerSetup(const std::string& appFolder, Attention& attention) {
    InfoEntry version = readInfoEntry(appFolder, "CFBundleShortVersionString");
    return AgentServerSetup{.version = version.kind == InfoEntry::Kind::string ? version.text : std::string("dev"),
                            .attention = &attention};
}

void registerAgentsViews(Registry& registry, std::string appFolder) {
    // The factory keeps its own copy of the folder, as the parameter is gone once this returns.
    registry.registerSettingsTab("Agents", [appFolder](AppContext& context, QWidget* parent) {
        return new AgentsSettings(context, appFolder, parent);
    });
}

}  // namespace kelvo::app
