#pragma once
// What the bridge needs of the system, as plain functions so the relay logic
// can be tested without an app, a clock or a network.

#include "KelvoMCP/mcp_discovery.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace kelvo::bridge {

struct RelayOutcome {
    int status = 0;                     // 0 when no HTTP response arrived
    std::string body;
    std::optional<std::string> failure;  // the transport's description
};

struct RelayRequest {
    std::uint16_t port;
    std::string token;
    std::string client;
    std::string body;
};

struct BridgeServices {
    // The record in the discovery file, read afresh.
    std::function<std::optional<mcp::MCPDiscovery>()> readDiscovery;
    // The recorded server is this user's and still listening.
    std::function<bool(const mcp::MCPDiscovery&)> isLive;
    // The process still runs (kill(pid, 0)).
    std::function<bool(std::int32_t)> processAlive;
    // Starts the app in the background; failures are ignored.
    std::function<void()> launchApp;
    std::function<RelayOutcome(const RelayRequest&)> post;
    std::function<void(std::chrono::milliseconds)> sleep;

    // The real ones: mcp.json in the data folder, kill(pid, 0) and the
    // LISTEN sockets in /proc/net/tcp, the app beside the bridge (or
    // gtk-launch), libcurl, std::this_thread::sleep_for.
    static BridgeServices system();
};

}  // namespace kelvo::bridge
