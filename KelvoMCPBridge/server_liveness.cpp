#include "KelvoMCPBridge/server_liveness.h"

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace kelvo::bridge {
namespace {

constexpr std::string_view kListenState = "0A";
// Local addresses in /proc/net/tcp are the IPv4 address in host byte order.
constexpr std::string_view kLoopback = "0100007F";
constexpr std::string_view kAnyAddress = "00000000";

}  // namespace

std::optional<uid_t> listenerOwner(std::string_view procNetTcp, std::uint16_t port) {
    std::istringstream lines{std::string(procNetTcp)};
    std::string line;
    std::getline(lines, line);  // the column titles
    while (std::getline(lines, line)) {
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits;
        uid_t uid = 0;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid)) continue;
        const auto colon = local.find(':');
        if (colon == std::string::npos || state != kListenState) continue;
        const std::string_view address = std::string_view(local).substr(0, colon);
        if (address != kLoopback && address != kAnyAddress) continue;
        if (std::stoul(local.substr(colon + 1), nullptr, 16) != port) continue;
        return uid;
    }
    return std::nullopt;
}

bool isServerLive(const mcp::MCPDiscovery& record) {
    if (record.pid <= 0 || ::kill(record.pid, 0) != 0) return false;
    std::ifstream file("/proc/net/tcp");
    std::ostringstream text;
    text << file.rdbuf();
    const auto owner = listenerOwner(text.str(), record.port);
    return owner && *owner == ::getuid();
}

}  // namespace kelvo::bridge
