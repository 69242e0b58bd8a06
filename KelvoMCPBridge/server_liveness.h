#pragma once
// Whether a discovery record names a server this user can trust: the process
// still exists and the LISTEN socket on the recorded port belongs to this
// user. A stale file whose port another local user now holds must not get
// the agent's traffic and token.

#include "KelvoMCP/mcp_discovery.h"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvo::bridge {

// The owner of the socket listening on 127.0.0.1 (or any address) at `port`
// in the text of /proc/net/tcp; nothing when none listens there.
std::optional<uid_t> listenerOwner(std::string_view procNetTcp, std::uint16_t port);

// The owner of the IPv4 socket listening at `port` on the loopback or any
// address: from the kernel's socket diagnostics, or from /proc/net/tcp where
// those are closed to this process.
std::optional<uid_t> listeningPortOwner(std::uint16_t port);

// The process runs (kill(pid, 0)); never for a pid of 0 or below, which
// would name a process group.
bool isProcessAlive(std::int32_t pid);

// A record of a failed start names no server, so it is never live.
bool isServerLive(const mcp::MCPDiscovery& record);

}  // namespace kelvo::bridge
