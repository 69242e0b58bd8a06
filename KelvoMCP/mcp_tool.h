#pragma once
// One tool that an AI agent or a language model may call. Copies share the
// one handler.

#include "KelvoMCP/json.h"

#include <functional>
#include <string>

namespace kelvo::mcp {

struct MCPTool {
    // (arguments, client name) -> result. May run on any thread and several
    // times at once; throws ToolError with a sentence for the agent, or any
    // other exception, whose what() is reported instead.
    using Handler = std::function<JSON(const JSON& arguments, const std::string& client)>;

    std::string name;
    std::string title;
    std::string description;
    JSON inputSchema;
    bool readOnly;
    bool destructive;
    bool idempotent;
    Handler handler;

    // The tool's entry in a "tools/list" result.
    JSON listing() const;
};

}  // namespace kelvo::mcp
