// Runs on the fixed port range 47320-47339; ctest gives it that range alone.
// The system may still hand a port of the range to some other socket as an
// ephemeral port: such a port counts as taken, like the ports held here.

#include "KelvoMCP/endpoint.h"
#include "KelvoMCP/mcp_discovery.h"
#include "KelvoMCP/mcp_server.h"
#include "test-support/scratch_dir.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelvo::mcp {
namespace {

bool bindable(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address = loopbackAddress(port);
    const bool free = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return free;
}

// Holds every port from `first` to `last` that it can; the others are
// someone else's.
std::vector<std::unique_ptr<HTTPServer>> take(std::uint16_t first, std::uint16_t last) {
    std::vector<std::unique_ptr<HTTPServer>> held;
    for (unsigned port = first; port <= last; ++port) {
        auto server = std::make_unique<HTTPServer>(static_cast<std::uint16_t>(port), 1'024);
        if (server->start()) held.push_back(std::move(server));
    }
    return held;
}

TEST(MCPServerPortsTest, TakesTheFirstFreePortOfTheRange) {
    const auto held = take(47320, 47321);
    std::uint16_t expected = 47322;
    while (expected < 47339 && !bindable(expected)) ++expected;
    kelvo::testing::ScratchDir scratch;
    MCPServer server("n", "t", "v", "", {});
    const auto port = server.start(scratch / "mcp.json");
    ASSERT_TRUE(port) << port.error().description();
    EXPECT_EQ(*port, expected);
    EXPECT_EQ(MCPDiscovery::read(scratch / "mcp.json")->port, expected);
}

// Another user may hold the whole range: the server then listens on a port
// the system picks, and the discovery file carries it.
TEST(MCPServerPortsTest, AllPortsTakenFallsBackToAPortTheSystemPicks) {
    const auto held = take(47320, 47339);
    kelvo::testing::ScratchDir scratch;
    MCPServer server("n", "t", "v", "", {});
    const auto port = server.start(scratch / "mcp.json");
    ASSERT_TRUE(port) << port.error().description();
    EXPECT_TRUE(*port < 47320 || *port > 47339) << *port;
    ASSERT_TRUE(MCPDiscovery::read(scratch / "mcp.json"));
    EXPECT_EQ(MCPDiscovery::read(scratch / "mcp.json")->port, *port);
}

TEST(MCPServerPortsTest, AllPortsTakenWithoutTheFallbackFailsWithTheLastAttempt) {
    const auto held = take(47320, 47339);
    kelvo::testing::ScratchDir scratch;
    MCPServer server("n", "t", "v", "", {}, {.http = {}, .fallback = PortFallback::none});
    const auto port = server.start(scratch / "mcp.json");
    ASSERT_FALSE(port);
    EXPECT_EQ(port.error().description(),
              "Kelvo's MCP server couldn't listen on 127.0.0.1: Address already in use (port 47339)");
    EXPECT_FALSE(std::filesystem::exists(scratch / "mcp.json"));
}

}  // namespace
}  // namespace kelvo::mcp
