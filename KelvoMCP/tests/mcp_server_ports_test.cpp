// Runs on the fixed port range 47320-47339; ctest gives it that range alone.

#include "KelvoMCP/mcp_discovery.h"
#include "KelvoMCP/mcp_server.h"
#include "test-support/scratch_dir.h"

#include <gtest/gtest.h>

namespace kelvo::mcp {
namespace {

TEST(MCPServerPortsTest, TakesTheFirstFreePortOfTheRange) {
    HTTPServer first(47320, 1'024);
    HTTPServer second(47321, 1'024);
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    kelvo::testing::ScratchDir scratch;
    MCPServer server("n", "t", "v", "", {});
    const auto port = server.start(scratch / "mcp.json");
    ASSERT_TRUE(port) << port.error().description();
    EXPECT_EQ(*port, 47322);
    EXPECT_EQ(MCPDiscovery::read(scratch / "mcp.json")->port, 47322);
}

TEST(MCPServerPortsTest, AllPortsTakenFailsWithTheLastAttempt) {
    std::vector<std::unique_ptr<HTTPServer>> taken;
    for (std::uint16_t port = 47320; port <= 47339; ++port) {
        taken.push_back(std::make_unique<HTTPServer>(port, 1'024));
        ASSERT_TRUE(taken.back()->start());
    }
    kelvo::testing::ScratchDir scratch;
    MCPServer server("n", "t", "v", "", {});
    const auto port = server.start(scratch / "mcp.json");
    ASSERT_FALSE(port);
    EXPECT_EQ(port.error().description(),
              "Kelvo's MCP server couldn't listen on 127.0.0.1: Address already in use (port 47339)");
    EXPECT_FALSE(std::filesystem::exists(scratch / "mcp.json"));
}

}  // namespace
}  // namespace kelvo::mcp
