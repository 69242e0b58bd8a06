/*
 * Builds the command line and settings files that connect each agent program to Kelvo's MCP
 * server. agentInvocation picks the form by provider; the helpers above it write the parts, and
 * JSON or TOML quoting is applied wherever the bridge path goes into a configuration text. Claude
 * gets the instructions and the message as separate arguments and can resume a session, while the
 * other agents get one prompt from agentPrompt that also carries the earlier turns. Nothing is
 * written to disk here: the files are returned as relative paths with their contents.
 */
#include "KelvoMacApp/model/sidekick/agent_arguments.h"

#include <cstdio>

#include "KelvoMCP/tool_text.h"

namespace kelvo::app {

namespace {

using mcp::JSON;

// The limit given to ToolText::condense for the status that goes into Antigravity's prompt.
constexpr std::size_t kStatusLimit = 1500;
constexpr const char* kOpenCodeSchema = "https://opencode.ai/config.json";

// An empty model name counts as none, so no model option is passed and the agent's own choice
// stands.
std::optional<std::string> modelOf(const AgentRequest& request) {
    if (request.model && !request.model->empty()) return request.model;
    return std::nullopt;
}

// A TOML basic string's body: quote, backslash and control characters
// escaped, everything else as it is.
std::string tomlEscaped(const std::string& text) {
    std::string escaped;
    // Read as unsigned so that the bytes of UTF-8 text, 0x80 and up, don't turn negative and pass
    // the test for control characters below.
    for (unsigned char c : text) {
        switch (c) {
            case '"': escaped += "\\\""; break;
            case '\\': escaped += "\\\\"; break;
            case '\n': escaped += "\\n"; break;
            case '\t': escaped += "\\t"; break;
            case '\r': escaped += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04X", c);
                    escaped += code;
                } else {
                    escaped += char(c);
                }
        }
    }
    return escaped;
}

// The transcript isn't used here: earlier turns come back through --resume, when the request has a
// session id.
std::vector<std::string> claudeArguments(const AgentRequest& request) {
    // A message that begins with "-" would be read as an option.
    std::string message = request.text.starts_with('-') ? " " + request.text : request.text;
    // Each option is followed directly by its value, so the empty strings count as arguments:
    // dropping one would make the next option its value. Only the server in --mcp-config is
    // offered, and its tools are the ones allowed.
    std::vector<std::string> arguments{"-p", message, "--output-format", "stream-json", "--verbose",
                                       "--mcp-config", mcpConfigJSON(request.bridgePath), "--strict-mcp-config",
                                       "--tools", "", "--allowedTools", "mcp__kelvo", "--setting-sources", "",
                                       "--append-system-prompt", request.systemPrompt};
    if (auto model = modelOf(request)) arguments.insert(arguments.end(), {"--model", *model});
    if (request.sessionID) arguments.insert(arguments.end(), {"--resume", *request.sessionID});
    return arguments;
}

// The empty coreTools list leaves out the agent's built-in tools, so it works through the kelvo
// server.
std::string geminiSettings(const std::string& bridgePath) {
    return JSON::pairs({{"mcpServers", JSON::pairs({{"kelvo", JSON::pairs({{"command", bridgePath}, {"trust", true}})}})},
                        {"coreTools", JSON(JSON::Array{})}})
        .data(true);
}

// Each built-in tool in the list is switched off by name; one that isn't listed keeps the agent's
// default. The command is a list here, where the Claude and Gemini entries have a plain string.
std::string openCodeSettings(const std::string& bridgePath) {
    JSON::Object tools;
    for (const char* tool : {"bash", "edit", "write", "patch", "webfetch", "read", "grep", "glob", "list"})
        tools.emplace(tool, JSON(false));
    return JSON::pairs({{"$schema", kOpenCodeSchema},
                        {"mcp", JSON::pairs({{"kelvo", JSON::pairs({{"type", "local"},
                                                                    {"command", JSON::list({JSON(bridgePath)})},
                                                                    {"enabled", true}})}})},
                        {"tools", JSON(std::move(tools))}})
        .data(true);
}

}  // namespace

std::string mcpConfigJSON(const std::string& bridgePath) {
    return JSON::pairs({{"mcpServers", JSON::pairs({{"kelvo", JSON::pairs({{"command", bridgePath}})}})}}).data();
}

// The quotes belong to the value, because Codex reads what follows the equals sign as TOML. A path
// /opt/a"b gives mcp_servers.kelvo.command="/opt/a\"b".
std::string codexCommandOverride(const std::string& bridgePath) {
    return "mcp_servers.kelvo.command=\"" + tomlEscaped(bridgePath) + "\"";
}

// The message never comes first, so one that begins with "-" needs no leading space as it does for
// Claude.
std::string agentPrompt(const AgentRequest& request) {
    std::string prompt = request.systemPrompt + "\n\n";
    if (!request.transcript.empty()) prompt += "Earlier in this chat:\n" + request.transcript + "\n\n";
    return prompt + "Person: " + request.text;
}

// request.workingFolder must be set before the call, since OpenCode's arguments name it. The files
// have to be in that folder before the program starts.
AgentInvocation agentInvocation(const AgentRequest& request) {
    const auto model = modelOf(request);
    AgentInvocation invocation;
    auto& arguments = invocation.arguments;
    switch (request.provider) {
        case SidekickProvider::claude: arguments = claudeArguments(request); break;
        case SidekickProvider::codex:
            arguments = {"exec", "--json", "--skip-git-repo-check", "--sandbox", "read-only",
                         "-c", "approval_policy=\"never\"", "-c", codexCommandOverride(request.bridgePath)};
            if (model) arguments.insert(arguments.end(), {"-m", *model});
            // The prompt is a positional argument, so it goes after the options, the model
            // included.
            arguments.push_back(agentPrompt(request));
            break;
        case SidekickProvider::gemini:
            invocation.files.emplace_back(".gemini/settings.json", geminiSettings(request.bridgePath));
            arguments = {"-p", agentPrompt(request), "--output-format", "stream-json", "--allowed-mcp-server-names",
                         "kelvo"};
            if (model) arguments.insert(arguments.end(), {"-m", *model});
            break;
        case SidekickProvider::antigravity:
            // No server is configured for this agent; it gets a condensed status in the prompt
            // instead of tools to ask with.
            arguments = {"-p", agentPrompt(request) + "\n\nWhat Kelvo sees right now:\n" +
                                   mcp::ToolText::condense(request.status, kStatusLimit)};
            if (model) arguments.insert(arguments.end(), {"--model", *model});
            break;
        case SidekickProvider::opencode:
            invocation.files.emplace_back("opencode.json", openCodeSettings(request.bridgePath));
            arguments = {"run", "--format", "json", "--dir", request.workingFolder.string()};
            if (model) arguments.insert(arguments.end(), {"-m", *model});
            arguments.push_back(agentPrompt(request));
            break;
        // Other providers get no arguments and no files.
        default: break;
    }
    return invocation;
}

}  // namespace kelvo::app
