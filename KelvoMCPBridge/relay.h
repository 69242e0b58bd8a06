#pragma once
// One input line of the agent relayed to the app, and what goes back on
// standard output (answers, error lines) and standard error (diagnostics).

#include "KelvoMCP/json.h"
#include "KelvoMCPBridge/bridge_connection.h"

#include <functional>
#include <string>
#include <string_view>

namespace kelvo::bridge {

struct LineOutput {
    // Each call writes one whole line; the line end is added by the callee.
    std::function<void(std::string_view)> answer;
    std::function<void(std::string_view)> diagnostic;
};

// The line as read, without its line end.
void relayLine(std::string_view line, Connection& connection, const LineOutput& output);

// The JSON-RPC error line for a request that could not be relayed.
std::string rpcError(const mcp::JSON& id, std::string_view text);

}  // namespace kelvo::bridge
