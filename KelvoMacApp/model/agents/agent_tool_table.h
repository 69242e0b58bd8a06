#pragma once
// The agent tool table: what every agent is told about the sixteen tools
// (names, titles, descriptions, input schemas, hints) and the server's
// instructions. These texts are a contract with agents outside the app, so
// they are written exactly once, here, and never reworded for the window.

#include <string>
#include <string_view>
#include <vector>

#include "KelvoMCP/json.h"

namespace kelvo::app {

struct AgentToolRow {
    std::string name;
    std::string title;
    std::string description;
    mcp::JSON inputSchema;
    bool readOnly;
    bool destructive;
    bool idempotent;
};

// The sixteen rows in their listing order.
const std::vector<AgentToolRow>& agentToolRows();

// The six instruction lines joined by line feeds (519 characters).
const std::string& agentInstructions();

inline constexpr std::string_view kAgentServerName = "kelvo";
inline constexpr std::string_view kAgentServerTitle = "Kelvo";

}  // namespace kelvo::app
