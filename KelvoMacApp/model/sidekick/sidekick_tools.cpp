/*
 * Takes the agent server's tool table for in-app callers and strikes out each tool whose name is
 * not on the allow list.
 */
#include "KelvoMacApp/model/sidekick/sidekick_tools.h"

#include <algorithm>

#include "KelvoMacApp/model/agents/agent_server.h"

namespace kelvo::app::SidekickTools {

std::vector<mcp::MCPTool> offered(AppModel& model, std::shared_ptr<ModelThreadGate> gate) {
    std::vector<mcp::MCPTool> tools = AgentServer::tools(model, std::move(gate), ToolCaller::inApp);
    // A listed name the table lacks is simply not offered.
    std::erase_if(tools, [](const mcp::MCPTool& tool) {
        return std::find(names.begin(), names.end(), tool.name) == names.end();
    });
    return tools;
}

}  // namespace kelvo::app::SidekickTools
