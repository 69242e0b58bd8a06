#pragma once
// Why the MCP server (or its HTTP layer) could not start.

#include <string>

namespace kelvo::mcp {

struct MCPServerError {
    enum class Kind {
        listenFailed,  // the HTTP layer could not listen; `reason` says why
        fileFailed,    // the discovery folder or file could not be written
        tokenFailed,   // the system's random generator failed
    };
    Kind kind;
    std::string reason;

    static MCPServerError listenFailed(std::string reason) { return {Kind::listenFailed, std::move(reason)}; }

    // For listenFailed: "Kelvo's MCP server couldn't listen on 127.0.0.1: "
    // followed by the reason; otherwise the reason itself.
    std::string description() const {
        if (kind == Kind::listenFailed) return "Kelvo's MCP server couldn't listen on 127.0.0.1: " + reason;
        return reason;
    }
};

}  // namespace kelvo::mcp
