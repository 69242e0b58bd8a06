#pragma once
// What a command-line agent is handed for one run: its arguments, in the
// exact order each program expects, and the configuration files written into
// its working folder first. These are an external interface of other makers'
// programs: every text here stays as it is. Qt-free.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "KelvoMCP/json.h"
#include "KelvoMacApp/model/sidekick/sidekick_provider.h"

namespace kelvo::app {

struct AgentRequest {
    SidekickProvider provider = SidekickProvider::claude;
    std::string text{};           // the person's message, as typed
    std::string systemPrompt{};   // the assistant's instructions
    std::string transcript{};     // the chat's earlier turns; empty for none (not Claude)
    std::optional<std::string> model{};      // the chat's model name
    std::optional<std::string> sessionID{};  // the chat's agent session (Claude resumes it)
    std::string bridgePath{};     // the kelvo-mcp executable
    std::filesystem::path workingFolder{};
    mcp::JSON status{};           // Antigravity's disk status snapshot (the kelvo_status answer)
};

struct AgentInvocation {
    std::vector<std::string> arguments;
    // Files written into the working folder before the run: relative path
    // and contents.
    std::vector<std::pair<std::string, std::string>> files;
};

// The agents' MCP server entry for Claude: {"mcpServers":{"kelvo":{"command":
// <bridge>}}} on one line, written by the JSON writer so any path is quoted.
std::string mcpConfigJSON(const std::string& bridgePath);
// Codex's override `mcp_servers.kelvo.command="<bridge>"`, the path a TOML
// basic string.
std::string codexCommandOverride(const std::string& bridgePath);
// The prompt of the agents other than Claude: the instructions, the earlier
// turns when there are any, then "Person: " and the message.
std::string agentPrompt(const AgentRequest& request);

// Arguments and files for `request.provider`, which must be a command-line
// agent.
AgentInvocation agentInvocation(const AgentRequest& request);

}  // namespace kelvo::app
