/*
 * Binds the agent tool table to the model's operations and serves the result over MCP. A tool call
 * arrives at a handler, which settles the client name and passes the bound operation to the gate,
 * through which it reaches the model. The server's handlers share gate_ with this object, so
 * closing that one gate cuts them all off; in-app tools get a separate gate. The model has to
 * outlive the handlers, which keep a plain pointer to its tools.
 */
#include "KelvoMacApp/model/agents/agent_server.h"

#include <functional>
#include <map>

#include "KelvoMacApp/model/agents/agent_tool_table.h"
#include "KelvoMacApp/model/agents/agent_tools.h"
#include "KelvoMacApp/model/agents/assistant_name.h"
#include "KelvoMacApp/model/agents/agents_store.h"
#include "KelvoMacApp/model/app_model.h"

namespace kelvo::app {

namespace {
using mcp::JSON;
using Operation = std::function<QCoro::Task<JSON>(AgentTools&, JSON, std::string)>;

// The operation of each row of the table.
const std::map<std::string, Operation, std::less<>>& operations() {
    // Keys must equal the names in the tool table, since that is the only link between the two.
    // The entries for kelvo_status, scan_photos and read_history drop the arguments, in line with
    // their empty schemas.
    static const std::map<std::string, Operation, std::less<>> bound{
        {"kelvo_status", [](AgentTools& t, JSON, std::string c) { return t.toolStatus(std::move(c)); }},
        {"scan_junk", [](AgentTools& t, JSON a, std::string c) { return t.toolScanJunk(std::move(a), std::move(c)); }},
        {"list_junk_items",
         [](AgentTools& t, JSON a, std::string c) { return t.toolListItems(std::move(a), std::move(c)); }},
        {"map_folder", [](AgentTools& t, JSON a, std::string c) { return t.toolMap(std::move(a), std::move(c)); }},
        {"find_large_files",
         [](AgentTools& t, JSON a, std::string c) { return t.toolLargeFiles(std::move(a), std::move(c)); }},
        {"propose_cleanup",
         [](AgentTools& t, JSON a, std::string c) { return t.toolPropose(std::move(a), std::move(c)); }},
        {"read_plan", [](AgentTools& t, JSON a, std::string c) { return t.toolReadPlan(std::move(a), std::move(c)); }},
        {"security_check",
         [](AgentTools& t, JSON a, std::string c) { return t.toolSecurity(std::move(a), std::move(c)); }},
        {"scan_photos", [](AgentTools& t, JSON, std::string c) { return t.toolScanPhotos(std::move(c)); }},
        {"propose_photo_cleanup",
         [](AgentTools& t, JSON a, std::string c) { return t.toolProposePhotos(std::move(a), std::move(c)); }},
        {"list_apps", [](AgentTools& t, JSON a, std::string c) { return t.toolListApps(std::move(a), std::move(c)); }},
        {"propose_uninstall",
         [](AgentTools& t, JSON a, std::string c) { return t.toolProposeUninstall(std::move(a), std::move(c)); }},
        {"malware_scan",
         [](AgentTools& t, JSON a, std::string c) { return t.toolMalwareScan(std::move(a), std::move(c)); }},
        {"network_activity",
         [](AgentTools& t, JSON a, std::string c) { return t.toolNetwork(std::move(a), std::move(c)); }},
        {"read_history", [](AgentTools& t, JSON, std::string c) { return t.toolHistory(std::move(c)); }},
        {"restore_batch",
         [](AgentTools& t, JSON a, std::string c) { return t.toolRestore(std::move(a), std::move(c)); }},
    };
    return bound;
}
}  // namespace

std::string AgentServer::clientName(const std::string& given, ToolCaller caller) {
    // An in-app caller keeps its name unchanged, so the caller kind has to be right where the
    // tools are built; it can't be told from the name.
    if (caller == ToolCaller::outside && readsAsAssistantName(given)) return "An agent";
    return given;
}

std::vector<mcp::MCPTool> AgentServer::tools(AppModel& model, std::shared_ptr<ModelThreadGate> gate,
                                             ToolCaller caller) {
    std::vector<mcp::MCPTool> rows;
    for (const AgentToolRow& row : agentToolRows()) {
        auto bound = operations().find(row.name);
        // A row without an operation is left out rather than offered with nothing behind it, so a
        // misspelt name makes a tool vanish without an error.
        if (bound == operations().end()) continue;
        Operation operation = bound->second;
        AgentTools* tools = &model.agents().tools();
        // The handler holds the gate by shared pointer, which keeps the gate alive as long as any
        // copy of the handler exists.
        mcp::MCPTool::Handler handler = [gate, operation, tools, caller](const JSON& arguments,
                                                                         const std::string& client) {
            // Settled on each call and before the gate, so the operation receives only the
            // resulting name and never the one an outside client gave.
            std::string name = clientName(client, caller);
            // Arguments and name are captured as copies, so the queued work doesn't depend on the
            // references passed to the handler.
            return gate->call([operation, tools, arguments, name] { return operation(*tools, arguments, name); });
        };
        rows.push_back(mcp::MCPTool{.name = row.name,
                                    .title = row.title,
                                    .description = row.description,
                                    .inputSchema = row.inputSchema,
                                    .readOnly = row.readOnly,
                                    .destructive = row.destructive,
                                    .idempotent = row.idempotent,
                                    .handler = std::move(handler)});
    }
    return rows;
}

// Stopping an AgentServer doesn't close this gate, so tools built here are independent of whether
// the server runs.
std::vector<mcp::MCPTool> AgentServer::tools(AppModel& model) {
    return tools(model, std::make_shared<ModelThreadGate>(model), ToolCaller::inApp);
}

// gate_ is declared before server_ and so is initialised first; the tools(...) call for server_
// already needs it. Reordering the members would pass an unset pointer.
AgentServer::AgentServer(AppModel& model, std::string version, mcp::MCPServerOptions options)
    : gate_(std::make_shared<ModelThreadGate>(model)),
      server_(std::string(kAgentServerName), std::string(kAgentServerTitle), std::move(version), agentInstructions(),
              tools(model, gate_, ToolCaller::outside), std::move(options)) {}

// Stops before the members are destroyed, while gate and server both still exist. After an
// explicit stop() this is a second call, so both steps have to bear repeating.
AgentServer::~AgentServer() { stop(); }

std::expected<std::uint16_t, mcp::MCPServerError> AgentServer::start(const std::filesystem::path& discoveryURL) {
    return server_.start(discoveryURL);
}

// The order matters: a server thread may be waiting in the gate for the model's thread, perhaps
// the very one that runs this. Closing the gate releases it before the server is stopped.
void AgentServer::stop() {
    gate_->close();
    server_.stop();
}

}  // namespace kelvo::app
