#pragma once
// The record of the running MCP server, stored as mcp.json in the data
// folder: how the bridge finds the port and the token, and whether the
// process that wrote it still lives.

#include "KelvoMCP/json.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace kelvo::mcp {

struct MCPDiscovery {
    std::uint16_t port = 0;
    std::string token;
    std::int32_t pid = 0;
    std::string version;
    // Set when the app of `pid` runs but its server could not start: why,
    // in a sentence. Such a record has port 0 and no token.
    std::optional<std::string> failure = std::nullopt;

    friend bool operator==(const MCPDiscovery&, const MCPDiscovery&) = default;

    // mcp.json in the data folder, worked out anew on each call; none when
    // there is no home folder to put it in.
    static std::optional<std::filesystem::path> defaultURL();

    // The record in the file, or nothing when it is missing, unreadable, not
    // a regular file (a link, FIFO, device or folder is never opened to
    // wait), not JSON, lacks one of the four keys or holds a wrong type or range.
    static std::optional<MCPDiscovery> read(const std::filesystem::path& url);
    static std::optional<MCPDiscovery> decode(const JSON& value);
    // The record of a failed start of this process's server.
    static MCPDiscovery failedStart(std::string reason, std::string version);

    JSON encoded() const;

    // Replaces the file atomically. The file is 0600 from its first byte (a
    // new temporary file beside it, synced, then renamed over the old one).
    // Fails with a sentence naming the path and the system's reason.
    std::expected<void, std::string> write(const std::filesystem::path& url) const;
};

}  // namespace kelvo::mcp
