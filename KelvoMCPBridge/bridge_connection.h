#pragma once
// The bridge's one connection to the app: finds a live server through the
// discovery file, starts the app once when there is none, and relays one
// JSON-RPC body at a time.

#include "KelvoMCPBridge/bridge_services.h"

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::bridge {

inline constexpr std::string_view kNotAcceptingAgents =
    "Kelvo isn't accepting agents. Open Kelvo \u203A Settings \u203A Agents and turn on \u201CAllow AI agents\u201D, "
    "then try again.";

// Said when the app runs but its agent server could not start, followed by
// the app's reason.
inline constexpr std::string_view kServerCouldNotStart = "Kelvo is open, but its agent server couldn't start: ";

class Connection {
public:
    static constexpr int kPolls = 60;
    static constexpr std::chrono::milliseconds kPollInterval{250};
    // The app's reason for a failed start is cut to this many characters.
    static constexpr std::size_t kReasonCharacters = 300;

    explicit Connection(BridgeServices services) : services_(std::move(services)) {}

    struct Found {
        std::optional<mcp::MCPDiscovery> discovery;
        std::optional<std::string> failure;
    };
    struct Sent {
        std::optional<std::string> answer;
        std::optional<std::string> failure;
    };

    Found ensure();
    // The answer body, nothing for an accepted notification, or a failure.
    Sent send(std::string_view body);

    const std::string& client() const { return client_; }
    // The agent's name for the X-MCP-Client header: its first 60 characters,
    // control characters turned into spaces so no header can be forged.
    void setClient(std::string_view name);
    bool launched() const { return launched_; }

private:
    // The live record, or the failure a running app recorded, or neither.
    Found look();

    BridgeServices services_;
    std::optional<mcp::MCPDiscovery> discovery_;
    std::string client_ = "An agent";
    bool launched_ = false;
};

}  // namespace kelvo::bridge
