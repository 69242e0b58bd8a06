/*
 * Runs the app's agent server and keeps three things in step: the server object, the port told to
 * the plan runner, and the discovery file that names a failed start. The stored setting and the
 * assistant's hold are two separate reasons to run, and both lead to the same start routine. setUp
 * has to come before a start, since the version, options and discovery path are read from what it
 * stored. A failed start leaves no server object, so the next apply or hold tries again.
 */
#include "KelvoMacApp/model/agents/agents_store.h"

#include "KelvoMCP/mcp_discovery.h"
#include "KelvoMacApp/model/app_model.h"

#include <unistd.h>

#include <system_error>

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
        // Best effort: without it the bridge says agents are off.
        (void)mcp::MCPDiscovery::failedStart(port.error().description(), setup_.version).write(*discovery);
        return;
    }
    // Kept only once it has started: the earlier returns destroy the local server, so a non-null
    // server_ means a started one.
    server_ = std::move(server);
    model_.runner().setAgentServerPort(*port);
    if (clearError) agentServerError_.set(std::nullopt);
}

void AgentsStore::clearStartFailure() {
    const std::optional<std::filesystem::path> discovery = setup_.discoveryURL();
    if (!discovery) return;
    const auto record = mcp::MCPDiscovery::read(*discovery);
    // Only a failure record written by this very process goes; a running server's record, or one
    // from another process, stays.
    if (!record || !record->failure || record->pid != static_cast<std::int32_t>(::getpid())) return;
    std::error_code ignored;
    std::filesystem::remove(*discovery, ignored);
}

void AgentsStore::applyAgentsSetting() {
    if (agentsEnabled()) {
        if (!server_) startServer(true);
        return;
    }
    // The hold outranks a setting turned off, and being checked first it also leaves a failure
    // record in place.
    if (sidekickHoldsServer_.peek()) return;
    if (!server_) {
        clearStartFailure();  // agents are off now, whatever went wrong before
        return;
    }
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
    if (!server_) {
        clearStartFailure();
        return;
    }
    server_->stop();
    server_.reset();
    model_.runner().setAgentServerPort(std::nullopt);
}

void AgentsStore::requestAttention() {
    if (setup_.attention) setup_.attention->request();
}

}  // namespace kelvo::app
