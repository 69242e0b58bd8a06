#pragma once
// The MCP server: JSON-RPC 2.0 over HTTP POST to "/mcp" on 127.0.0.1, guarded
// by a bearer token that changes on every start, with its port and token
// published in the discovery file. It lists the tools it was given and runs
// their handlers; it knows nothing of what they mean.

#include "KelvoMCP/http_server.h"
#include "KelvoMCP/json.h"
#include "KelvoMCP/mcp_server_error.h"
#include "KelvoMCP/mcp_tool.h"
#include "engine/base/work_queue.h"

#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::mcp {

// Whether a start whose whole range is taken listens on a port the system picks.
enum class PortFallback { systemPicks, none };

struct MCPServerOptions {
    // The ports tried in order, then (with systemPicks) a port the system
    // picks; tests narrow the range (a range starting at 0 asks the system).
    std::uint16_t firstPort = 47320;
    std::uint16_t lastPort = 47339;
    HTTPServerOptions http;
    PortFallback fallback = PortFallback::systemPicks;
};

class MCPServer {
public:
    static constexpr std::int64_t kMaxBodyBytes = 4'194'304;
    static constexpr std::size_t kClientNameCharacters = 60;
    // Longer batches are refused whole with "Invalid Request".
    static constexpr std::size_t kMaxBatchLength = 64;

    // Tool names must be unique.
    MCPServer(std::string name, std::string title, std::string version, std::string instructions,
              std::vector<MCPTool> tools, MCPServerOptions options = {});
    ~MCPServer();
    MCPServer(const MCPServer&) = delete;
    MCPServer& operator=(const MCPServer&) = delete;

    // Stops any earlier run, makes a new token, listens on the first free
    // port of the range, or else on one the system picks, and writes the
    // discovery file. On any failure no
    // listener stays open.
    std::expected<std::uint16_t, MCPServerError> start(const std::filesystem::path& discoveryURL);
    // Closes the listener and removes this run's discovery file (only when
    // it still holds this run's token).
    void stop();
    std::optional<std::uint16_t> port() const { return port_; }

    // One request body (a message or a batch of at most kMaxBatchLength) to
    // reply bytes, or nothing when no reply is due. Runs the tool handlers on
    // the calling thread.
    std::optional<std::string> handle(std::string_view body, const std::string& client);
    std::optional<JSON> handleOne(const JSON& message, const std::string& client);

    static JSON result(const JSON& id, JSON value);
    static JSON error(const JSON& id, int code, std::string_view message);
    // -32600 "Invalid Request": a message that is no request, with its id
    // (null when it has none).
    static JSON invalidRequest(const JSON& id);
    static JSON toolResult(const JSON& value, bool isError);
    // 64 lower-case hexadecimal digits from the system's secure random
    // generator; fails rather than give a weak or empty token.
    static std::expected<std::string, std::string> randomToken();
    static const std::vector<std::string>& supportedVersions();

private:
    // The answer to a request whose head fails the path, host, origin or
    // token check, before its body is read; nothing when it passes.
    std::optional<HTTPResponse> refusal(const HTTPRequest& head) const;
    // Answers a request on the loop thread when it calls no tool (and its
    // body is small), else on a task thread.
    void serve(HTTPRequest request, const std::shared_ptr<HTTPConnection>& connection);
    // The reply bytes of a parsed body (nothing: it did not parse), or
    // nothing when no reply is due.
    std::optional<std::string> answer(const std::optional<JSON>& message, const std::string& client);
    // One message's reply bytes, or nothing when none is due.
    std::optional<std::string> written(const JSON& message, const std::string& client);
    JSON callTool(const JSON& id, const JSON& params, const std::string& client);

    std::string name_;
    std::string title_;
    std::string version_;
    std::string instructions_;
    std::map<std::string, MCPTool, std::less<>> tools_;
    // The "tools/list" result, in the order the tools were given, and its text.
    JSON toolsList_;
    std::string toolsListText_;
    MCPServerOptions options_;
    std::unique_ptr<HTTPServer> http_;
    std::string token_;
    std::string authorization_;  // "Bearer " and the token
    std::optional<std::filesystem::path> discoveryURL_;
    std::optional<std::uint16_t> port_;
    // Request tasks on threads started as needed, so a long tool call on one
    // connection never keeps "ping" on another waiting.
    pool::WorkQueue tasks_{128};
};

}  // namespace kelvo::mcp
