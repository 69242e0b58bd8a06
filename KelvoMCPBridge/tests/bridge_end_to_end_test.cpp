// The kelvo-mcp executable against a real server, as an agent runs it.

#include "KelvoMCP/mcp_discovery.h"
#include "KelvoMCP/mcp_server.h"
#include "KelvoMCP/tests/mcp_fixture_tools.h"
#include "child_process.h"
#include "test-support/scratch_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <thread>

namespace kelvo::bridge {
namespace {

using namespace std::chrono_literals;
using mcp::JSON;
using testing::ChildProcess;

const std::string kPing = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";

class BridgeEndToEndTest : public ::testing::Test {
protected:
    // Points the data folder into the scratch folder, so the bridge reads the test's mcp.json and
    // not that of the user running the tests.
    std::vector<std::string> environment(const std::string& path = "/usr/bin:/bin") const {
        return {"HOME=" + (scratch_ / "home").string(), "XDG_DATA_HOME=" + (scratch_ / "data").string(),
                "PATH=" + path};
    }
    std::filesystem::path discoveryURL() const { return scratch_ / "data/Kelvo/mcp.json"; }

    // A copy of the bridge at `relative` inside the scratch folder.
    std::string bridgeCopy(const std::string& relative) const {
        const auto target = scratch_ / relative;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(KELVO_MCP_PATH, target);
        return target.string();
    }

    // A shell script that records how it was started, then leaves the test
    // server running in the background, as the app would.
    void writeLauncher(const std::filesystem::path& path) const {
        // $$ stays the script's own pid inside $(...), so readlink shows the script's real
        // standard output and not the pipe of the substitution. Field 6 of the stat file is the
        // session id. The notes are written before the server starts, so they are complete once a
        // ping has been answered.
        kelvo::testing::write_file(
            path, "#!/bin/sh\n"
                  "out=$(readlink /proc/$$/fd/1)\n"
                  "session=$(cut -d' ' -f6 /proc/$$/stat)\n"
                  "{ echo \"args: $*\"; echo \"stdout: $out\";"
                  "  echo \"session: $session\"; } > " +
                      (scratch_ / "launched").string() + "\n" +
                      "\"" KELVO_MCP_TEST_SERVER_PATH "\" --any-port >/dev/null 2>&1 &\n");
        chmod(path.c_str(), 0755);
    }

    void TearDown() override {
        // Stop a test server that a launch left behind.
        if (const auto record = mcp::MCPDiscovery::read(discoveryURL()); record && record->pid != getpid()) {
            ::kill(record->pid, SIGTERM);
        }
    }

    kelvo::testing::ScratchDir scratch_;
};

TEST_F(BridgeEndToEndTest, RelaysLinesInOrderAndEndsWithItsInput) {
    mcp::MCPServerOptions options;
    // Port 0 asks for any free port, so the test doesn't depend on a fixed one; the bridge learns
    // the port from the discovery file.
    options.firstPort = options.lastPort = 0;
    mcp::MCPServer server("kelvo-test", "Kelvo test", "t", "", mcp::testing::fixtureTools(), options);
    ASSERT_TRUE(server.start(discoveryURL()));

    ChildProcess bridge(KELVO_MCP_PATH, environment());
    // The doubled backslash puts the JSON escape \t into the line, so the parsed name holds a real
    // tab followed by 80 letters.
    bridge.writeLine(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-03-26","clientInfo":{"name":")" +
                     std::string("Agent\\t") + std::string(80, 'n') + R"("}}})");
    bridge.writeLine(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    bridge.writeLine("   \t");
    bridge.writeLine(R"({"jsonrpc":"2.0","id":"c","method":"tools/call","params":{"name":"client"}})");
    // A line ending in CR LF must work like one ending in LF alone.
    bridge.writeLine(kPing + "\r");
    bridge.writeLine("not json");
    bridge.writeLine(R"({"jsonrpc":"2.0","id":2})");  // no method: still a line back
    // This is 2^53 + 1, which a double can't hold; an id passed through one would come back
    // changed.
    bridge.writeLine(R"({"jsonrpc":"2.0","id":9007199254740993,"method":"ping"})");

    // Eight lines went in and six answers are due, in the same order: the notification and the
    // blank line produce none.
    const auto initialize = JSON::parse(bridge.readLine().value_or(""));
    ASSERT_TRUE(initialize);
    EXPECT_EQ(*initialize->find({"result", "protocolVersion"})->string(), "2025-03-26");
    const auto client = JSON::parse(bridge.readLine().value_or(""));
    ASSERT_TRUE(client);
    // "Agent", the tab turned into a space and 54 letters make up the 60 characters kept.
    EXPECT_EQ(*client->find({"result", "structuredContent", "client"})->string(), "Agent " + std::string(54, 'n'));
    EXPECT_EQ(bridge.readLine(), R"({"id":1,"jsonrpc":"2.0","result":{}})");
    // This error is the server's own answer, relayed like any other, so standard error stays empty
    // below.
    EXPECT_EQ(bridge.readLine(), R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})");
    EXPECT_EQ(bridge.readLine(), R"({"error":{"code":-32600,"message":"Invalid Request"},"id":2,"jsonrpc":"2.0"})");
    EXPECT_EQ(bridge.readLine(), R"({"id":9007199254740993,"jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(bridge.wait(), 0);
    EXPECT_EQ(bridge.remainingOutput(), "");
    EXPECT_EQ(bridge.errors(), "");
}

TEST_F(BridgeEndToEndTest, ARefusedTokenFailsOnceAndTheNextMessageReadsTheFileAgain) {
    mcp::MCPServerOptions options;
    options.firstPort = options.lastPort = 0;
    mcp::MCPServer server("kelvo-test", "Kelvo test", "t", "", {}, options);
    ASSERT_TRUE(server.start(discoveryURL()));
    const mcp::MCPDiscovery current = *mcp::MCPDiscovery::read(discoveryURL());
    // The file names the live server but holds another run's token.
    mcp::MCPDiscovery outdated = current;
    outdated.token = std::string(64, '0');
    // Process and port still match the running server, so the record passes the liveness check and
    // only the token is refused.
    ASSERT_TRUE(outdated.write(discoveryURL()));

    ChildProcess bridge(KELVO_MCP_PATH, environment());
    bridge.writeLine(kPing);
    EXPECT_EQ(bridge.readLine(), R"({"error":{"code":-32000,"message":"Kelvo restarted; try again."},"id":1,"jsonrpc":"2.0"})");
    // The same bridge process goes on; restoring the file is enough for the next ping to succeed.
    ASSERT_TRUE(current.write(discoveryURL()));
    bridge.writeLine(kPing);
    EXPECT_EQ(bridge.readLine(), R"({"id":1,"jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(bridge.wait(), 0);
    EXPECT_EQ(bridge.errors(), "kelvo-mcp: Kelvo restarted; try again.\n");
}

TEST_F(BridgeEndToEndTest, StartsTheEnclosingAppPastAStaleFile) {
    // A file left by an app that quit: its process is gone.
    std::filesystem::create_directories(discoveryURL().parent_path());
    // The pid is 1073741808, far above Linux's limit of 4194304, so it can't belong to a running
    // process.
    ASSERT_TRUE((mcp::MCPDiscovery{47399, std::string(64, 'a'), 0x3FFFFFF0, "old"}.write(discoveryURL())));
    const std::string bridgePath = bridgeCopy("Kelvo.app/Contents/MacOS/kelvo-mcp");
    writeLauncher(scratch_ / "Kelvo.app/Contents/MacOS/Kelvo");

    ChildProcess bridge(bridgePath, environment());
    bridge.writeLine(kPing);
    // The first ping is answered although no server ran when it was sent: the bridge starts the
    // script, waits for its server and then relays the message.
    EXPECT_EQ(bridge.readLine(), R"({"id":1,"jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(bridge.wait(), 0);
    const std::string launched = kelvo::testing::read_file(scratch_ / "launched");
    EXPECT_NE(launched.find("args: --background\n"), std::string::npos) << launched;
    // The bridge's own standard output carries the answers, so the app must not inherit it and
    // write among them.
    EXPECT_NE(launched.find("stdout: /dev/null\n"), std::string::npos) << launched;
    // Its own session, apart from the agent's.
    EXPECT_EQ(launched.find("session: " + std::to_string(getsid(0)) + "\n"), std::string::npos) << launched;
    // Without this check, the one above would also pass if no session had been recorded.
    EXPECT_NE(launched.find("session: "), std::string::npos) << launched;
}

TEST_F(BridgeEndToEndTest, OutsideAnAppFolderStartsTheAppThroughItsDesktopEntry) {
    const std::string bridgePath = bridgeCopy("bin/kelvo-mcp");
    writeLauncher(scratch_ / "fake-bin/gtk-launch");
    // The fake folder comes first, so its gtk-launch is found before an installed one. The script
    // itself still needs /usr/bin and /bin for readlink and cut.
    ChildProcess bridge(bridgePath, environment((scratch_ / "fake-bin").string() + ":/usr/bin:/bin"));
    bridge.writeLine(kPing);
    EXPECT_EQ(bridge.readLine(), R"({"id":1,"jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(bridge.wait(), 0);
    // The desktop entry's id is the only argument here, without the --background used when the app
    // is started directly.
    EXPECT_NE(kelvo::testing::read_file(scratch_ / "launched").find("args: app.kelvo.Kelvo\n"), std::string::npos);
}

}  // namespace
}  // namespace kelvo::bridge
