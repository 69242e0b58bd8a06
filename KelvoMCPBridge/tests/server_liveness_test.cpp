/*
 * Checks how a running server is recognised and how the app around an executable is found. The
 * first test feeds listenerOwner a fixed socket table; the second starts a real server in this
 * process and changes one condition at a time. The third builds a small folder tree and asks
 * enclosingApp about paths in it.
 */
#include "KelvoMCP/http_server.h"
#include "KelvoMCPBridge/app_launcher.h"
#include "KelvoMCPBridge/server_liveness.h"
#include "test-support/scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace kelvo::bridge {
namespace {

constexpr std::string_view kProcNetTcp =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:B8D8 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1001        0 1 1 0 100 0 0 10 0\n"
    "   1: 00000000:B8D9 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 2 1 0 100 0 0 10 0\n"
    "   2: 0100007F:B8DA 0100007F:9C40 01 00000000:00000000 00:00000000 00000000  1000        0 3 1 0 100 0 0 10 0\n"
    "   3: 0200A8C0:B8DB 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 4 1 0 100 0 0 10 0\n";

TEST(ServerLivenessTest, FindsTheOwnerOfTheListeningSocket) {
    const struct {
        std::uint16_t port;
        std::optional<uid_t> owner;
    } cases[] = {
        {47320, 1001},          // 127.0.0.1, another user
        {47321, 0},             // any address
        {47322, std::nullopt},  // an established connection, not a listener
        {47323, std::nullopt},  // another address
        {47324, std::nullopt},  // nothing there
    };
    for (const auto& c : cases) EXPECT_EQ(listenerOwner(kProcNetTcp, c.port), c.owner) << c.port;
}

TEST(ServerLivenessTest, LiveMeansThisProcessExistsAndThisUserListens) {
    mcp::HTTPServer server(0, 1'024);
    ASSERT_TRUE(server.start());
    const mcp::MCPDiscovery live{server.boundPort(), "t", static_cast<std::int32_t>(getpid()), "v"};
    EXPECT_TRUE(isServerLive(live));
    EXPECT_EQ(listeningPortOwner(live.port), getuid());
    // Differs from the live record in its pid alone, so the open port is not enough to count as
    // live.
    mcp::MCPDiscovery gone = live;
    gone.pid = 0x3FFFFFF0;  // above any pid the kernel hands out
    EXPECT_FALSE(isServerLive(gone));
    server.stop();
    EXPECT_FALSE(isServerLive(live));  // the process lives, the port is no longer ours
    EXPECT_EQ(listeningPortOwner(live.port), std::nullopt);
}

TEST(EnclosingAppTest, FindsTheAppFolderThreeLevelsUp) {
    kelvo::testing::ScratchDir scratch;
    const auto inApp = scratch / "Kelvo.app/Contents/MacOS/kelvo-mcp";
    const auto loose = scratch / "bin/kelvo-mcp";
    // Has the right depth and app name; the folder that is not MacOS must rule it out.
    const auto wrongInner = scratch / "Kelvo.app/Contents/Other/kelvo-mcp";
    for (const auto& path : {inApp, loose, wrongInner}) kelvo::testing::write_file(path, "");
    // No app folder lies above the link itself, so the answer below requires following it to its
    // target.
    std::filesystem::create_symlink(inApp, scratch / "bin/link");
    EXPECT_EQ(enclosingApp(inApp), scratch / "Kelvo.app");
    EXPECT_EQ(enclosingApp(scratch / "bin/link"), scratch / "Kelvo.app");
    EXPECT_FALSE(enclosingApp(loose));
    EXPECT_FALSE(enclosingApp(wrongInner));
    EXPECT_FALSE(enclosingApp(scratch / "missing"));
}

}  // namespace
}  // namespace kelvo::bridge
