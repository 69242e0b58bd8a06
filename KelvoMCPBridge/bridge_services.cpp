/*
 * Binds the hooks that the relay logic calls to the real discovery file, process checks, app
 * start, HTTP post and clock, so a Connection runs the same code here as with scripted hooks.
 */
#include "KelvoMCPBridge/bridge_services.h"

#include "KelvoMCPBridge/app_launcher.h"
#include "KelvoMCPBridge/http_relay.h"
#include "KelvoMCPBridge/server_liveness.h"

#include <thread>

namespace kelvo::bridge {

BridgeServices BridgeServices::system() {
    return BridgeServices{
        .readDiscovery =
            [] {
                // With no default location the result is nullopt, the same as for no record.
                const auto url = mcp::MCPDiscovery::defaultURL();
                return url ? mcp::MCPDiscovery::read(*url) : std::nullopt;
            },
        .isLive = isServerLive,
        .processAlive = isProcessAlive,
        .launchApp = [] { bridge::launchApp(); },
        .post = postToServer,
        .sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); },
    };
}

}  // namespace kelvo::bridge
