#include "KelvoMacApp/model/agents/agents_store.h"

#include "KelvoMCP/mcp_discovery.h"
#include "KelvoMacApp/model/app_model.h"

namespace kelvo::app {

AgentsStore::AgentsStore(AppModel& model, ObservationRegistrar& registrar, platform::Defaults& defaults)
    : model_(model),
      defaults_(defaults),
      tools_(model, *this),
      agentServerError_(registrar, "agentServerError"),
      sidekickHoldsServer_(registrar, "sidekickHoldsServer", false) {}

AgentsStore::~AgentsStore() { stop(); }

void AgentsStore::setUp(AgentServerSetup setup) { setup_ = std::move(setup); }

bool AgentsStore::agentsEnabled() const {
    std::optional<std::string> stored = defaults_.string(kEnabledKey);
    return stored && (*stored == "true" || *stored == "1");
}

void AgentsStore::startServer(bool clearError) {
    auto server = std::make_unique<AgentServer>(model_, setup_.version, setup_.options);
    std::optional<std::filesystem::path> discovery = setup_.discoveryURL();
    if (!discovery) {
        agentServerError_.set(std::string("Kelvo's MCP server has no folder for mcp.json: the home folder is unknown."));
        return;
    }
    auto port = server->start(*discovery);
    if (!port) {
        agentServerError_.set(port.error().description());
        return;
    }
    server_ = std::move(server);
    model_.runner().setAgentServerPort(*port);
    if (clearError) agentServerError_.set(std::nullopt);
}

void AgentsStore::applyAgentsSetting() {
    if (agentsEnabled()) {
        if (!server_) startServer(true);
        return;
    }
    if (sidekickHoldsServer_.peek() || !server_) return;
    server_->stop();
    server_.reset();
    model_.runner().setAgentServerPort(std::nullopt);
}

void AgentsStore::setAgentsEnabled(bool on) {
    defaults_.setString(kEnabledKey, on ? "true" : "false");
    applyAgentsSetting();
}

void AgentsStore::holdAgentServerForSidekick() {
    sidekickHoldsServer_.set(true);
    if (!server_) startServer(false);
}

void AgentsStore::stop() {
    if (!server_) return;
    server_->stop();
    server_.reset();
    model_.runner().setAgentServerPort(std::nullopt);
}

void AgentsStore::requestAttention() {
    if (setup_.attention) setup_.attention->request();
}

}  // namespace kelvo::app
