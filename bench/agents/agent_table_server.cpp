// kelvo-agent-table-server: the app's agent server without the app, for
// measuring its replies where the app can't be built or started: an MCP
// server named and described as the app's, listing the app's sixteen tools
// from the same table, so "ping" and "tools/list" answer the app's very
// bytes. Its tools refuse every call. It writes the discovery file in the
// data folder, prints its port and stops on SIGTERM or SIGINT.
//
//   kelvo-agent-table-server

#include "KelvoMCP/mcp_discovery.h"
#include "KelvoMCP/mcp_server.h"
#include "KelvoMCP/tool_error.h"
#include "KelvoMacApp/model/agents/agent_tool_table.h"

#include <signal.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

using kelvo::mcp::JSON;
using kelvo::mcp::MCPTool;

std::vector<MCPTool> tools() {
    std::vector<MCPTool> rows;
    for (const kelvo::app::AgentToolRow& row : kelvo::app::agentToolRows()) {
        rows.push_back(MCPTool{.name = row.name,
                               .title = row.title,
                               .description = row.description,
                               .inputSchema = row.inputSchema,
                               .readOnly = row.readOnly,
                               .destructive = row.destructive,
                               .idempotent = row.idempotent,
                               .handler = [](const JSON&, const std::string&) -> JSON {
                                   throw kelvo::mcp::ToolError{"This server only lists the app's tools."};
                               }});
    }
    return rows;
}

int run() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const auto url = kelvo::mcp::MCPDiscovery::defaultURL();
    if (!url) {
        std::cerr << "kelvo-agent-table-server: no home folder for the discovery file\n";
        return 1;
    }
    kelvo::mcp::MCPServerOptions options;
    options.firstPort = options.lastPort = 0;
    kelvo::mcp::MCPServer server(std::string(kelvo::app::kAgentServerName), std::string(kelvo::app::kAgentServerTitle),
                                 "bench", kelvo::app::agentInstructions(), tools(), options);
    const auto port = server.start(*url);
    if (!port) {
        std::cerr << "kelvo-agent-table-server: " << port.error().description() << "\n";
        return 1;
    }
    std::cout << *port << std::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}

}  // namespace

int main() { return run(); }
