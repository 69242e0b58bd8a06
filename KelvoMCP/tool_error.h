#pragma once
// The failure a tool handler throws when it refuses or cannot do what was
// asked: one plain sentence that reaches the agent or the model unchanged.

#include <string>

namespace kelvo::mcp {

struct ToolError {
    std::string message;
};

}  // namespace kelvo::mcp
