#pragma once
// Tools for the MCP server tests: each shows one way a handler can answer.

#include "KelvoMCP/mcp_tool.h"
#include "KelvoMCP/tool_error.h"

#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kelvo::mcp::testing {

inline MCPTool tool(std::string name, MCPTool::Handler handler, bool readOnly = true) {
    return MCPTool{name, "Title of " + name, "Does " + name,
                   JSON::pairs({{"type", "object"}, {"x-own-member", 7}}), readOnly, !readOnly, readOnly,
                   std::move(handler)};
}

inline std::vector<MCPTool> fixtureTools() {
    return {
        tool("echo", [](const JSON& arguments, const std::string&) { return arguments; }),
        tool("client", [](const JSON&, const std::string& client) { return JSON::pairs({{"client", client}}); }),
        tool("refuse", [](const JSON&, const std::string&) -> JSON { throw ToolError{"No, not that."}; }, false),
        tool("crash", [](const JSON&, const std::string&) -> JSON { throw std::runtime_error("disk on fire"); }),
        tool("list", [](const JSON&, const std::string&) { return JSON::list({1, 2}); }),
        tool("nan",
             [](const JSON&, const std::string&) {
                 return JSON::pairs({{"value", std::numeric_limits<double>::quiet_NaN()}, {"ok", true}});
             }),
        tool("sleep",
             [](const JSON& arguments, const std::string&) {
                 const double ms = arguments["ms"] && arguments["ms"]->number() ? *arguments["ms"]->number() : 0;
                 std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(ms)));
                 return JSON::pairs({{"slept_ms", ms}});
             }),
    };
}

}  // namespace kelvo::mcp::testing
