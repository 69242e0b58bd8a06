/*
 * Drives Connection and relayLine against a scripted system, without an app, network or real
 * waiting. A test sets up the discovery record, liveness and queued answers, sends messages, then
 * checks the results and the counted launches, sleeps and posts. Time exists only as the number of
 * sleeps, so a server can come up after a given number of polls.
 */
#include "KelvoMCPBridge/bridge_connection.h"
#include "KelvoMCPBridge/relay.h"

#include <gtest/gtest.h>

#include <deque>

namespace kelvo::bridge {
namespace {

using mcp::MCPDiscovery;

// Scripted system: the discovery file, whether its server lives, the answers
// of the server, and a record of launches, sleeps and posts.
struct FakeSystem {
    std::optional<MCPDiscovery> file;
    bool live = true;
    int becomesLiveAfterPolls = -1;  // after a launch; -1: never
    bool writerAlive = true;         // the process a failure record names
    std::optional<MCPDiscovery> failureAtLaunch = std::nullopt;  // what the started app writes
    std::deque<RelayOutcome> answers = {};
    int launches = 0;
    int sleeps = 0;
    std::vector<RelayRequest> posts = {};

    // The hooks capture this, so the FakeSystem must outlive the Connection and stay where it is.
    // Changes a test makes to its fields later are seen by the next call.
    BridgeServices services() {
        return BridgeServices{
            .readDiscovery = [this] { return file; },
            .isLive =
                [this](const MCPDiscovery&) {
                    // With becomesLiveAfterPolls at 3, the server is dead for sleeps 0 to 2 and
                    // live from 3, but only if the app was launched.
                    return live || (launches > 0 && becomesLiveAfterPolls >= 0 && sleeps >= becomesLiveAfterPolls);
                },
            .processAlive = [this](std::int32_t) { return writerAlive; },
            .launchApp =
                [this] {
                    ++launches;
                    // Replaces the file as the started app would, so the next read finds the
                    // failure record.
                    if (failureAtLaunch) file = failureAtLaunch;
                },
            .post =
                [this](const RelayRequest& request) {
                    posts.push_back(request);
                    // Once the queue is empty, each post gets status 200 with the body "{}", so
                    // tests that don't care about answers needn't script them.
                    RelayOutcome next = answers.empty() ? RelayOutcome{200, "{}", {}} : answers.front();
                    if (!answers.empty()) answers.pop_front();
                    return next;
                },
            .sleep = [this](std::chrono::milliseconds) { ++sleeps; },
        };
    }
};

const MCPDiscovery kRecord{47320, "tok", 1, "1.0"};

struct Written {
    std::vector<std::string> out;
    std::vector<std::string> err;
    LineOutput output() {
        return {[this](std::string_view line) { out.emplace_back(line); },
                [this](std::string_view line) { err.emplace_back(line); }};
    }
};

// An empty body with 200 is still an answer, while 202 gives neither answer nor failure. A refused
// connection, an error status and a 401 each have their own text, and none of them may start the
// app, since the server is live.
TEST(BridgeConnectionTest, StatusesBecomeAnswersOrFailures) {
    const struct {
        RelayOutcome outcome;
        std::optional<std::string> answer;
        std::optional<std::string> failure;
    } cases[] = {
        {{200, R"({"id":1})", {}}, R"({"id":1})", {}},
        {{200, "", {}}, "", {}},
        {{202, "", {}}, {}, {}},
        {{0, "", "Connection refused"}, {}, "Couldn't reach Kelvo: Connection refused"},
        {{500, "oops", {}}, {}, "Kelvo answered HTTP 500"},
        {{404, "", {}}, {}, "Kelvo answered HTTP 404"},
        {{401, "", {}}, {}, "Kelvo restarted; try again."},
    };
    for (const auto& c : cases) {
        FakeSystem system{.file = kRecord, .answers = {c.outcome}};
        Connection connection(system.services());
        const auto sent = connection.send("{}");
        EXPECT_EQ(sent.answer, c.answer);
        EXPECT_EQ(sent.failure, c.failure);
        EXPECT_EQ(system.launches, 0);
    }
}

TEST(BridgeConnectionTest, StartsTheAppOnceAndPollsForItsServer) {
    FakeSystem system{.file = kRecord, .live = false, .becomesLiveAfterPolls = 3};
    Connection connection(system.services());
    // The file already holds a record, but its server is dead, so the app is launched. The server
    // becomes live at the third sleep and the same message is then delivered, without a second
    // send.
    EXPECT_TRUE(connection.send("{}").answer);
    EXPECT_EQ(system.launches, 1);
    EXPECT_EQ(system.sleeps, 3);
}

TEST(BridgeConnectionTest, WithoutALiveServerFailsAfterThePollsThenAtOnce) {
    FakeSystem system{.file = kRecord, .live = false};
    Connection connection(system.services());
    EXPECT_EQ(connection.send("{}").failure, std::string(kNotAcceptingAgents));
    // The wait would be 60 × 250 ms, or 15 seconds, on a real clock.
    EXPECT_EQ(system.sleeps, Connection::kPolls);  // 60 polls of 0.25 s
    EXPECT_EQ(connection.send("{}").failure, std::string(kNotAcceptingAgents));
    EXPECT_EQ(system.launches, 1);
    // The count stays at 60: the second message fails without another launch or another wait.
    EXPECT_EQ(system.sleeps, Connection::kPolls);
    EXPECT_TRUE(system.posts.empty());
}

// A running app whose server could not start (its ports all taken, say)
// says so: the agent is not told to turn on a setting that is on.
TEST(BridgeConnectionTest, AFailedServerStartIsToldApartFromAgentsOff) {
    const MCPDiscovery failed{.port = 0, .token = "", .pid = 77, .version = "1.0",
                              .failure = "Kelvo's MCP server couldn't listen on 127.0.0.1: Too many open files"};
    // The expected text is the fixed prefix followed by the recorded reason, which is short enough
    // here not to be cut.
    const std::string saidFailed = std::string(kServerCouldNotStart) + *failed.failure;
    const struct {
        const char* what;
        FakeSystem system;
        std::string failure;
        int launches;
    } cases[] = {
        {"the running app recorded its failed start", {.file = failed, .live = false}, saidFailed, 0},
        {"the app started for the agent fails to start its server",
         {.file = std::nullopt, .live = false, .failureAtLaunch = failed}, saidFailed, 1},
        {"a failure left by an app that has quit",
         {.file = failed, .live = false, .writerAlive = false}, std::string(kNotAcceptingAgents), 1},
    };
    // Each case is copied, because the hooks change the system's counters and the table is const.
    // The hooks then point into this copy, which lives as long as the Connection.
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        Connection connection(c.system.services());
        EXPECT_EQ(connection.send("{}").failure, c.failure);
        EXPECT_EQ(c.system.launches, c.launches);
        // Without a launch there must be no waiting at all. With one, the wait may end early, as
        // when the started app records its failure.
        EXPECT_LE(c.system.sleeps, c.launches ? Connection::kPolls : 0);
        EXPECT_TRUE(c.system.posts.empty());
    }
}

TEST(BridgeConnectionTest, RefusedTokenMeansRestartedAndNeverLaunches) {
    FakeSystem system{.file = kRecord, .answers = {{401, "", {}}}};
    Connection connection(system.services());
    EXPECT_EQ(connection.send("{}").failure, "Kelvo restarted; try again.");
    // Only the file's token changes here. The next send must pick it up, which shows that a 401
    // makes the connection read the record again.
    system.file->token = "new";
    EXPECT_TRUE(connection.send("{}").answer);
    EXPECT_EQ(system.posts.back().token, "new");
    system.live = false;
    // The server goes away after a message got through. The expected result is a failure without a
    // launch, not a restart of the app.
    EXPECT_EQ(connection.send("{}").failure, std::string(kNotAcceptingAgents));
    EXPECT_EQ(system.launches, 0);
}

TEST(BridgeConnectionTest, ClientNameIsCutAndCleaned) {
    FakeSystem system{.file = kRecord};
    Connection connection(system.services());
    EXPECT_EQ(connection.client(), "An agent");
    connection.setClient(std::string(80, 'x'));
    EXPECT_EQ(connection.client(), std::string(60, 'x'));
    connection.setClient("Evil\r\nAuthorization: Bearer x\tand\x7f");
    // Each control character becomes one space, so CR and LF leave two, and the tab and the 0x7F
    // leave one each. The text after them stays, but can no longer begin a header line of its own.
    EXPECT_EQ(connection.client(), "Evil  Authorization: Bearer x and ");
    connection.setClient("");
    // An empty name is accepted and replaces the default "An agent".
    EXPECT_EQ(connection.client(), "");
}

TEST(RelayTest, RelaysLinesAndWritesErrorLinesForRequests) {
    // The answers are used up in order, one per line sent: initialize gets "A", the first
    // notification 202, and the last four lines a timeout.
    FakeSystem system{.file = kRecord,
                      .answers = {{200, "A", {}}, {202, "", {}}, {0, "", "timed out"}, {0, "", "timed out"},
                                  {0, "", "timed out"}, {0, "", "timed out"}}};
    Connection connection(system.services());
    Written written;
    for (const char* line : {
             R"(  {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"clientInfo":{"name":"Codex"}}})",
             " \t ",
             R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
             R"({"jsonrpc":"2.0","id":null,"method":"ping"})",
             R"({"jsonrpc":"2.0","method":"notifications/x"})",
             R"([{"id":5,"method":"ping"}])",
             "not json",
         }) {
        relayLine(line, connection, written.output());
    }
    ASSERT_EQ(system.posts.size(), 6u);  // the blank line is not sent
    // The leading spaces arrive too: the line is sent as read, not rebuilt from the parsed JSON.
    EXPECT_EQ(system.posts[0].body, R"(  {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"clientInfo":{"name":"Codex"}}})");
    EXPECT_EQ(system.posts[0].client, "Codex");  // the initialize request already carries it
    // Four lines time out, but only the ping with "id":null gets an error line. The notification,
    // the batch and the text that isn't JSON have no top-level id to answer.
    EXPECT_EQ(written.out, (std::vector<std::string>{
                               "A", R"({"error":{"code":-32000,"message":"Couldn't reach Kelvo: timed out"},"id":null,"jsonrpc":"2.0"})"}));
    EXPECT_EQ(written.err, std::vector<std::string>(4, "kelvo-mcp: Couldn't reach Kelvo: timed out"));
}

TEST(RelayTest, InitializeWithoutAClientNameKeepsTheName) {
    FakeSystem system{.file = kRecord};
    Connection connection(system.services());
    Written written;
    // A name that isn't a string, no params at all, and a name sent with another method than
    // initialize must all leave the default in place.
    relayLine(R"({"id":1,"method":"initialize","params":{"clientInfo":{"name":5}}})", connection, written.output());
    relayLine(R"({"id":2,"method":"initialize"})", connection, written.output());
    relayLine(R"({"id":3,"method":"ping","params":{"clientInfo":{"name":"Other"}}})", connection, written.output());
    EXPECT_EQ(connection.client(), "An agent");
}

}  // namespace
}  // namespace kelvo::bridge
