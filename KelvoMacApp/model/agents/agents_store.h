#pragma once
// Agents in the app: whether the agent server runs (from the person's
// "Kelvo.AgentsEnabled" setting, or held for the assistant's command-line
// agents), the text of its last failed start, and the tool handlers. The
// server's port is the plan road's (`PlanRunner::agentServerPort`), beside the
// proposals and the activity log it feeds.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "KelvoMCP/mcp_server.h"
#include "KelvoMCP/mcp_discovery.h"
#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoMacApp/model/agents/agent_server.h"
#include "KelvoMacApp/model/agents/agent_tools.h"
#include "KelvoMacApp/model/agents/attention.h"
#include "platform/desktop/defaults.h"

namespace kelvo::app {

class AppModel;

// What the composition root gives the agent server: the app's version
// ("dev" when the app folder names none), the ports to try, where the
// discovery file goes and how to ask for the person's attention.
struct AgentServerSetup {
    std::string version = "dev";
    mcp::MCPServerOptions options{};
    std::function<std::optional<std::filesystem::path>()> discoveryURL = [] { return mcp::MCPDiscovery::defaultURL(); };
    Attention* attention = nullptr;  // outlives the model; none asks nobody
};

class AgentsStore {
public:
    static constexpr const char* kEnabledKey = "Kelvo.AgentsEnabled";

    AgentsStore(AppModel& model, ObservationRegistrar& registrar, platform::Defaults& defaults);
    ~AgentsStore();

    void setUp(AgentServerSetup setup);

    // The running server; none while off or after a failed start.
    const AgentServer* agentServer() const { return server_.get(); }
    const std::optional<std::string>& agentServerError() const { return agentServerError_.get(); }
    bool sidekickHoldsServer() const { return sidekickHoldsServer_.get(); }
    // "true" or "1" is on; anything else, or nothing, is off.
    bool agentsEnabled() const;

    // Starts or stops the server as the setting says; the assistant's hold
    // keeps it running.
    void applyAgentsSetting();
    // Writes the setting ("true"/"false") and applies it.
    void setAgentsEnabled(bool on);
    // The assistant is about to run a command-line agent: the server starts
    // if it is not running and stays up until the app quits.
    void holdAgentServerForSidekick();
    // At quit, before the model goes: waiting calls get an error reply.
    void stop();

    void requestAttention();
    AgentTools& tools() { return tools_; }

private:
    // Makes and starts a server; keeps it, or the failure's text, which also
    // goes into the discovery file so the bridge can tell a failed start
    // from agents being off.
    void startServer(bool clearError);
    // Removes this process's failure record from the discovery file, if it
    // holds one.
    void clearStartFailure();

    AppModel& model_;
    platform::Defaults& defaults_;
    AgentServerSetup setup_;
    AgentTools tools_;
    std::unique_ptr<AgentServer> server_;
    Tracked<std::optional<std::string>> agentServerError_;
    Tracked<bool> sidekickHoldsServer_;
};

}  // namespace kelvo::app
