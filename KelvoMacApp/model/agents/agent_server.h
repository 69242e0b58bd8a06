#pragma once
// The agent server: one MCP server "kelvo" with the agent tool table bound to
// the model. The server's threads reach the model through a ModelThreadGate;
// stopping closes the gate first, so calls still waiting get an error reply
// and the server's threads never wait on a model that is going.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KelvoMCP/mcp_server.h"
#include "KelvoMCP/mcp_tool.h"
#include "KelvoMacApp/model/agents/model_thread_gate.h"

namespace kelvo::app {

class AppModel;

// Who is calling: agents outside the app (through the server) or the
// assistant inside it. Only in-app calls may carry the name "Sidekick".
enum class ToolCaller { outside, inApp };

class AgentServer {
public:
    AgentServer(AppModel& model, std::string version, mcp::MCPServerOptions options = {});
    ~AgentServer();
    AgentServer(const AgentServer&) = delete;
    AgentServer& operator=(const AgentServer&) = delete;

    // The rows with a handler, in the table's order, built afresh; every
    // handler runs its operation on `model` through `gate`.
    static std::vector<mcp::MCPTool> tools(AppModel& model, std::shared_ptr<ModelThreadGate> gate,
                                           ToolCaller caller = ToolCaller::inApp);
    // The same for calls made inside the app, with a gate of their own.
    static std::vector<mcp::MCPTool> tools(AppModel& model);

    // The client name a call is logged and shown under: an outside client
    // whose name reads as "Sidekick" (see assistant_name.h: any case,
    // invisible characters, look-alike letters) is "An agent".
    static std::string clientName(const std::string& given, ToolCaller caller);

    std::expected<std::uint16_t, mcp::MCPServerError> start(const std::filesystem::path& discoveryURL);
    // Answers waiting calls with an error, then stops the listener and
    // removes the discovery file.
    void stop();
    mcp::MCPServer& server() { return server_; }

private:
    std::shared_ptr<ModelThreadGate> gate_;
    mcp::MCPServer server_;
};

}  // namespace kelvo::app
