#pragma once
// One POST of a JSON-RPC body to the app's loopback endpoint.

#include "KelvoMCPBridge/bridge_services.h"

namespace kelvo::bridge {

// POST http://127.0.0.1:<port>/mcp with the token and the client name;
// waits for the whole answer, at most 600 seconds.
RelayOutcome postToServer(const RelayRequest& request);

}  // namespace kelvo::bridge
