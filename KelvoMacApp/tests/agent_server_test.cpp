// The agent server: its tool table as agents read it, the GUI-thread gate
// its calls pass, and its life with the agents setting and the assistant.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "KelvoMCP/mcp_discovery.h"
#include "KelvoMacApp/model/agents/agent_server.h"
#include "KelvoMacApp/model/agents/agent_tool_table.h"
#include "KelvoMacApp/tests/agent_fixture.h"

namespace kelvo::app {
namespace {

using mcp::JSON;
using testing::AgentFixture;
using testing::waitUntil;

// Checks the agent server from its fixed tool table outwards: names, hints and schemas, then
// requests passed straight to handle(), then the gate that carries calls to the model's thread,
// and last how the server starts and stops. Listing tools and initializing are answered on the
// test's own thread. A tool call waits for the model's thread, so it is made from a second thread
// while the test turns the event loop. Tests of closing leave the loop still on purpose, so that
// the call is still waiting when the gate or server goes away.
TEST(AgentToolTable, ListsSixteenRowsInOrderWithTitlesAndHints) {
    struct Row {
        const char* name;
        const char* title;
        bool readOnly, idempotent;
    };
    const std::vector<Row> expected{
        {"kelvo_status", "Disk status", true, true},
        {"scan_junk", "Scan for junk", true, true},
        {"list_junk_items", "Items in a junk category", true, true},
        {"map_folder", "Map a folder", true, true},
        {"find_large_files", "Large files", true, true},
        {"propose_cleanup", "Propose a cleanup", false, false},
        {"read_plan", "Plan status", true, true},
        {"security_check", "Security check", true, true},
        {"scan_photos", "Scan the photo library", true, true},
        {"propose_photo_cleanup", "Propose a Photos cleanup", false, true},
        {"list_apps", "Installed apps", true, true},
        {"propose_uninstall", "Propose uninstalling an app", false, false},
        {"malware_scan", "Malware scan", true, true},
        {"network_activity", "Network activity", true, true},
        {"read_history", "Cleanup history", true, true},
        {"restore_batch", "Put a batch back", false, true},
    };
    const auto& rows = agentToolRows();
    // Stops the test on a difference, because the loop below indexes both lists by the size of
    // one.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].title, expected[i].title);
        EXPECT_EQ(rows[i].readOnly, expected[i].readOnly);
        // False for all the rows, even those that propose a cleanup or put a batch back.
        EXPECT_FALSE(rows[i].destructive);
        EXPECT_EQ(rows[i].idempotent, expected[i].idempotent);
        // A tool without parameters still needs an object schema with a properties object, if an
        // empty one.
        EXPECT_EQ(*rows[i].inputSchema["type"]->string(), "object");
        EXPECT_TRUE(rows[i].inputSchema["properties"]->object());
    }
}

// Compares exact text, so a changed description, a reordered enum or a dropped required list fails
// here. Within each object the keys come in alphabetical order, which is why properties stands
// before type.
TEST(AgentToolTable, SchemasAsAgentsReadThem) {
    auto schema = [](std::string_view name) {
        for (const auto& row : agentToolRows())
            if (row.name == name) return row.inputSchema.text();
        // An unknown name gives an empty text, which equals none of the schemas below, so a
        // renamed tool fails its own check.
        return std::string();
    };
    EXPECT_EQ(schema("kelvo_status"), R"({"properties":{},"type":"object"})");
    EXPECT_EQ(schema("scan_photos"), R"({"properties":{},"type":"object"})");
    EXPECT_EQ(schema("read_history"), R"({"properties":{},"type":"object"})");
    EXPECT_EQ(schema("read_plan"), R"({"properties":{"plan_id":{"type":"string"}},"required":["plan_id"],"type":"object"})");
    EXPECT_EQ(schema("map_folder"),
              R"({"properties":{"path":{"description":"Absolute path or ~/…; \"/\" maps the whole disk. Default ~.","type":"string"},)"
              R"("top":{"description":"How many items to return, default 25, at most 200.","type":"integer"}},"type":"object"})");
    EXPECT_EQ(schema("propose_cleanup"),
              R"({"properties":{"category_ids":{"description":"Use each category's default selection (from scan_junk).","items":{"type":"string"},"type":"array"},)"
              R"("paths":{"description":"Absolute paths (or ~/…).","items":{"type":"string"},"type":"array"},)"
              R"("reason":{"description":"One sentence shown to the person: why you propose this.","type":"string"}},"type":"object"})");
    EXPECT_EQ(schema("propose_photo_cleanup"),
              R"({"properties":{"categories":{"items":{"enum":["duplicates","similar","screenshots","blurry","largeVideos"],"type":"string"},"type":"array"},)"
              R"("reason":{"description":"One sentence shown to the person.","type":"string"}},"required":["categories"],"type":"object"})");
    EXPECT_EQ(schema("list_apps"),
              R"({"properties":{"sort":{"description":"Default size.","enum":["size","last_opened","name"],"type":"string"}},"type":"object"})");
}

// Five line ends and none after the last line make six lines.
TEST(AgentToolTable, InstructionsAreSixLinesOf525Characters) {
    const std::string& text = agentInstructions();
    // Counts code points, not bytes: the ≤ sign in the text is one character here but takes three
    // bytes in UTF-8.
    EXPECT_EQ(QString::fromStdString(text).toUcs4().size(), 525);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
    EXPECT_FALSE(text.ends_with('\n'));
    EXPECT_TRUE(text.starts_with("Kelvo is a Linux disk cleaner."));
    EXPECT_NE(text.find("Sizes are upper bounds (\"≤\") because reflinked files\n"), std::string::npos);
}

// Agents see the tools in the order of the table, so the bound list must match it row for row. The
// count is checked as well, since two lists that shrank together would still be equal.
TEST(AgentServerTools, BindsEveryRowInTheTablesOrder) {
    AgentFixture f;
    std::vector<std::string> names;
    for (const auto& tool : AgentServer::tools(*f.model)) names.push_back(tool.name);
    std::vector<std::string> rows;
    for (const auto& row : agentToolRows()) rows.push_back(row.name);
    EXPECT_EQ(names, rows);
    EXPECT_EQ(names.size(), 16u);
}

// What every agent reads of the tools, whole: names, titles, descriptions,
// schemas and hints of the sixteen.
TEST(AgentServerTools, ToolsListMatchesItsGolden) {
    AgentFixture f;
    AgentServer server(*f.model, "dev", {.firstPort = 0, .lastPort = 0, .http = {}});
    auto listed = JSON::parse(*server.server().handle(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", "me"));
    const JSON* tools = listed->find({"result", "tools"});
    // The build has to define KELVO_APP_TESTS_DIR as a string literal, because it is joined to the
    // rest of the path when compiled. After a wanted change to a name, description, schema or
    // hint, the golden file must be updated too.
    std::ifstream file(KELVO_APP_TESTS_DIR "/golden/tools_list.json");
    std::stringstream golden;
    golden << file.rdbuf();
    std::optional<JSON> expected = JSON::parse(golden.str());
    ASSERT_TRUE(expected) << "the golden does not parse";
    // Both sides are written out by the same JSON code, so the golden file may be indented freely,
    // while a difference in its values still fails.
    EXPECT_EQ(tools->text(), expected->text());
    EXPECT_EQ(tools->array()->size(), 16u);
}

TEST(AgentServerTools, ToolsListAndInitializeThroughTheServer) {
    AgentFixture f;
    AgentServer server(*f.model, "dev", {.firstPort = 0, .lastPort = 0, .http = {}});
    auto listed = JSON::parse(*server.server().handle(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", "me"));
    const auto* tools = listed->find({"result", "tools"})->array();
    ASSERT_EQ(tools->size(), 16u);
    EXPECT_EQ(*(*tools)[0]["name"]->string(), "kelvo_status");
    EXPECT_EQ((*tools)[0]["inputSchema"]->text(), R"({"properties":{},"type":"object"})");
    // Row 5 is propose_cleanup, the first in the table that is not read-only, so this shows that
    // the hints reach the reply with the row's own values.
    EXPECT_EQ(*(*tools)[5].find({"annotations", "readOnlyHint"})->boolean(), false);
    auto hello = JSON::parse(*server.server().handle(
        R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})", "me"));
    EXPECT_EQ(*hello->find({"result", "serverInfo", "name"})->string(), "kelvo");
    EXPECT_EQ(*hello->find({"result", "serverInfo", "version"})->string(), "dev");
    EXPECT_EQ(*hello->find({"result", "instructions"})->string(), agentInstructions());
}

// However an outside agent spells a name that reads as the assistant's, it
// is shown as an agent; other names stay as given.
TEST(AgentClientName, AnOutsideSidekickIsAnAgent) {
    // Each spelling must be reduced to the same plain name before it is compared: case and outer
    // blanks ignored, invisible characters dropped, look-alike letters and full-width forms
    // mapped, and dots above removed. The dotted e as one character needs taking apart first;
    // removing separate marks alone would miss it.
    const char* const lookAlikes[] = {
        "Sidekick", "sidekick", "  SIDEKICK\t", "Sidekick ",
        "Side\u200Bkick",                  // zero-width space
        "\u200DSidekick\u2060",             // zero-width joiner, word joiner
        "\uFEFFSidekick",                   // byte order mark
        "Side\u00ADkick",                  // soft hyphen
        "\u0405idekick",                    // Cyrillic capital dze
        "S\u0456d\u0435kick",               // Cyrillic i and ie
        "Sid\u0435ki\u0441k",               // Cyrillic ie and es
        "\uFF33idekick",                    // full-width S
        "\uFF33\uFF49\uFF44\uFF45\uFF4B\uFF49\uFF43\uFF4B",  // full-width throughout
        "Sidek\u0307ick",                  // combining dot above
        "Sid\u0117kick",                   // a dotted e made as one character
        "S\u0131dekick",                   // dotless i
        "Side\u200Ekick\u202E",             // direction marks
        "Sidek\u0406ck",                   // Cyrillic capital i
    };
    for (const char* given : lookAlikes)
        EXPECT_EQ(AgentServer::clientName(given, ToolCaller::outside), "An agent") << given;
    // The same name is kept when the call comes from inside the app, so the kind of caller decides
    // and not the spelling alone.
    EXPECT_EQ(AgentServer::clientName("Sidekick", ToolCaller::inApp), "Sidekick");
    // The reduced form serves for comparison only. A blank inside the name or an extra letter
    // makes it a different name, and a lone zero-width space comes back as it was given, not as an
    // empty text.
    for (const char* other : {"Sidekick helper", "Side kick", "Sidekicks", "Claude Code", "\u200B", ""})
        EXPECT_EQ(AgentServer::clientName(other, ToolCaller::outside), other) << other;
}

// Follows the replaced name through a whole call. It must have taken effect in three places: the
// activity log, the proposal under review, and the plan's source after its "mcp:" prefix.
TEST(AgentClientName, AnOutsideSidekickIsLoggedAndProposesAsAnAgent) {
    AgentFixture f;
    AgentServer server(*f.model, "dev", {.firstPort = 0, .lastPort = 0, .http = {}});
    std::optional<std::string> answer;
    std::thread caller([&] {
        // The name combines a Cyrillic first letter, a zero-width space and outer blanks, so the
        // single rules have to work together.
        answer = server.server().handle(
            R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"propose_cleanup","arguments":{"paths":["/h/c/a"]}}})",
            " \u0405ide\u200Bkick ");
    });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    caller.join();
    EXPECT_EQ(f.model->runner().agentActivity().front().client, "An agent");
    EXPECT_EQ(f.model->runner().reviewingProposal()->client, "An agent");
    EXPECT_EQ(f.model->runner().reviewingPlan()->source, "mcp:An agent");
}

// Makes three calls in a row from one other thread: a plain reply, a task that runs a scan, and a
// refusal. The tool's error must come out of gate.call() in the calling thread, not in the thread
// that ran the task.
TEST(ModelThreadGate, ACallFromAnotherThreadRunsOnTheModelsThread) {
    AgentFixture f;
    ModelThreadGate gate(*f.model);
    std::atomic<bool> done{false};
    JSON got, scanned;
    std::string refused;
    std::thread caller([&] {
        got = gate.call([&]() -> QCoro::Task<JSON> { return f.model->agents().tools().toolStatus("Claude"); });
        scanned = gate.call([&] { return f.model->agents().tools().toolScanJunk(JSON::pairs({}), "Claude"); });
        try {
            gate.call([&] { return f.model->agents().tools().toolListItems(JSON::pairs({}), "Claude"); });
        } catch (const mcp::ToolError& error) {
            refused = error.message;
        }
        // Set last, so the results are complete when the waiting thread sees it.
        done = true;
    });
    // Turning the loop here is what lets the tasks run; a plain join() would leave both threads
    // waiting for each other.
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    caller.join();
    // Already done because the fixture scans for junk in its constructor.
    EXPECT_EQ(*got["junk_scan"]->string(), "done");
    EXPECT_EQ(scanned["categories"]->array()->size(), 3u);
    EXPECT_EQ(refused, "category_id is required");
    // The tools' tasks start on the main thread, but their engine calls must not be made there, or
    // a long scan would freeze the window.
    EXPECT_EQ(f.agentEngine->mainThreadCalls.load(), 0);
}

TEST(ModelThreadGate, ClosingAnswersAWaitingCallAndEveryLaterOne) {
    AgentFixture f;
    ModelThreadGate gate(*f.model);
    std::atomic<bool> started{false};
    std::string refused;
    std::thread caller([&] {
        started = true;
        try {
            // The main thread never turns its loop: the call waits until the gate closes.
            gate.call([&] { return f.model->agents().tools().toolStatus("Claude"); });
        } catch (const mcp::ToolError& error) {
            refused = error.message;
        }
    });
    while (!started) std::this_thread::yield();
    // The flag shows only that the thread is running, so the pause gives it time to reach the
    // gate. Should it come late, it meets a closed gate and gets the same message, so the test
    // doesn't depend on the timing.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gate.close();
    caller.join();
    EXPECT_EQ(refused, ModelThreadGate::kClosedMessage);
    // This call comes from the model's own thread, which an open gate refuses with a logic_error.
    // Getting a ToolError shows that a closed gate answers as closed whatever the thread.
    EXPECT_THROW(gate.call([&] { return f.model->agents().tools().toolStatus("Claude"); }), mcp::ToolError);
}

// Waiting here could never end, as the task needs the very thread that waits for it. The gate
// throws a logic_error, which marks a mistake in the program and not a tool's refusal.
TEST(ModelThreadGate, ACallOnTheModelsOwnThreadIsRefusedAtOnceAndRunsNothing) {
    AgentFixture f;
    ModelThreadGate gate(*f.model);
    bool ran = false;
    EXPECT_THROW(gate.call([&] {
        ran = true;
        return f.model->agents().tools().toolScanJunk(JSON::pairs({}), "Claude");
    }),
                 std::logic_error);
    QCoreApplication::processEvents();  // a task posted by mistake would run here
    EXPECT_FALSE(ran);
}

// Adds a discovery file in a temporary folder and replaces the setup that the base fixture made.
// Port 0 lets the system choose a free port, so tests that run side by side don't collide.
struct ServerFixture : AgentFixture {
    QTemporaryDir folder;
    // Built from folder, so it has to be declared after it.
    std::filesystem::path discovery = std::filesystem::path(folder.path().toStdString()) / "mcp.json";

    ServerFixture() { setUp({.firstPort = 0, .lastPort = 0, .http = {}}); }
    // The model outlives this fixture's members (it stops its server as it
    // goes), so the setup keeps its own copy of the path.
    void setUp(mcp::MCPServerOptions options) {
        model->agents().setUp(AgentServerSetup{
            .version = "1.2", .options = options, .discoveryURL = [path = discovery] { return std::optional(path); },
            .attention = &attention});
    }
    // Writes the stored value only. Nothing starts or stops until the model is asked to apply the
    // setting.
    void setting(std::string_view value) { defaults.setString("Kelvo.AgentsEnabled", value); }
    // The port as the runner shows it, empty while no server is listening.
    const std::optional<std::uint16_t>& port() { return model->runner().agentServerPort(); }
};

// With nothing stored, applying the setting must leave the server off and write no discovery file.
// Turning it on stores the setting and starts the server at once.
TEST(AgentServerLife, OffUntilAllowedThenOneServerHoweverOftenItIsTurnedOn) {
    ServerFixture f;
    f.model->agents().applyAgentsSetting();
    EXPECT_FALSE(f.model->agents().agentServer());
    EXPECT_FALSE(f.port());
    EXPECT_FALSE(std::filesystem::exists(f.discovery));

    f.model->agents().setAgentsEnabled(true);
    EXPECT_EQ(f.defaults.string("Kelvo.AgentsEnabled"), "true");
    ASSERT_TRUE(f.port());
    const AgentServer* first = f.model->agents().agentServer();
    f.model->agents().applyAgentsSetting();
    // The same object means the second request left the running server alone; a restart would cut
    // off connected agents and could change the port.
    EXPECT_EQ(f.model->agents().agentServer(), first);
    auto record = mcp::MCPDiscovery::read(f.discovery);
    ASSERT_TRUE(record);
    // The file must hold the port in use, not the 0 that was asked for, as a reader couldn't
    // connect to that.
    EXPECT_EQ(record->port, *f.port());
    EXPECT_EQ(record->version, "1.2");

    f.model->agents().setAgentsEnabled(false);
    EXPECT_FALSE(f.model->agents().agentServer());
    EXPECT_FALSE(f.port());
    EXPECT_FALSE(std::filesystem::exists(f.discovery));
}

TEST(AgentServerLife, TheSettingReadsTrueOrOneAsOn) {
    // Just "true" and "1" count as on. Other texts, such as "yes" or an empty one, leave agents
    // off, so a damaged value can't open the server.
    for (auto [stored, on] : std::vector<std::pair<const char*, bool>>{{"true", true}, {"1", true}, {"false", false},
                                                                      {"0", false}, {"yes", false}, {"", false}}) {
        // A new fixture for each value, so that no setting or server is carried over from the one
        // before.
        ServerFixture f;
        f.setting(stored);
        EXPECT_EQ(f.model->agents().agentsEnabled(), on) << stored;
    }
}

TEST(AgentServerLife, AFailedStartShowsItsTextAndAnotherTryStartsAfresh) {
    ServerFixture f;
    // Takes a port so that the server can't have it. The address asks for port 0, the system picks
    // a free one, and getsockname() tells which. The socket must also listen and stay open until
    // the end of the test.
    int taken = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    socklen_t length = sizeof address;
    getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length);
    const std::uint16_t port = ntohs(address.sin_port);
    // With one port in the range and no fallback, the server has nowhere else to go and the start
    // must fail.
    f.setUp({.firstPort = port, .lastPort = port, .http = {}, .fallback = mcp::PortFallback::none});

    f.model->agents().setAgentsEnabled(true);
    EXPECT_FALSE(f.model->agents().agentServer());
    EXPECT_FALSE(f.port());
    // Stops the test if there is no error text, because the next line dereferences it.
    ASSERT_TRUE(f.model->agents().agentServerError());
    EXPECT_TRUE(f.model->agents().agentServerError()->starts_with("Kelvo's MCP server couldn't listen on 127.0.0.1: "));
    const auto recorded = mcp::MCPDiscovery::read(f.discovery);
    ASSERT_TRUE(recorded) << "the bridge learns of the failed start";
    // The person and the bridge must be told the same thing, so the recorded failure is compared
    // with the text the model shows.
    EXPECT_EQ(recorded->failure, f.model->agents().agentServerError());
    EXPECT_EQ(recorded->pid, ::getpid());

    f.model->agents().setAgentsEnabled(false);  // off keeps the old failure
    EXPECT_TRUE(f.model->agents().agentServerError());
    EXPECT_FALSE(std::filesystem::exists(f.discovery)) << "agents are off now, not failed";
    // The second try gets new options while the first port is still held, so its success comes
    // from starting afresh and not from the port becoming free.
    f.setUp({.firstPort = 0, .lastPort = 0, .http = {}});
    f.model->agents().setAgentsEnabled(true);
    EXPECT_TRUE(f.port());
    // A successful start clears the old failure, which turning the setting off did not.
    EXPECT_FALSE(f.model->agents().agentServerError());
    close(taken);
}

// The hold starts the server though the agents setting was never turned on. Turning the setting on
// and off again would normally stop the server and remove its file; with the hold in place,
// server, port and file all stay.
TEST(AgentServerLife, TheAssistantsHoldStartsTheServerAndKeepsItUp) {
    ServerFixture f;
    f.model->agents().holdAgentServerForSidekick();
    EXPECT_TRUE(f.model->agents().sidekickHoldsServer());
    ASSERT_TRUE(f.port());
    f.model->agents().setAgentsEnabled(true);
    f.model->agents().setAgentsEnabled(false);
    EXPECT_TRUE(f.model->agents().agentServer());
    EXPECT_TRUE(f.port());
    EXPECT_TRUE(std::filesystem::exists(f.discovery));
}

TEST(AgentServerLife, LaunchAppliesTheSettingAndQuitStopsTheServer) {
    ServerFixture f;
    f.setting("true");
    // The setting was only stored before this, so the running server below proves that start()
    // reads and applies it.
    f.model->start();
    EXPECT_TRUE(f.port());
    EXPECT_TRUE(std::filesystem::exists(f.discovery));
    // Lets work that the launch queued run out before the model is destroyed.
    testing::drainEvents();
    // Destroying the model is the only stop here. The discovery file must go with it, or agents
    // would be sent to a port where nobody answers.
    f.model.reset();
    EXPECT_FALSE(std::filesystem::exists(f.discovery));
}

// The waiting call must get a reply when the server stops, or its thread would hang and join()
// below would never return.
TEST(AgentServerLife, StoppingAnswersACallStillWaitingForTheModel) {
    AgentFixture f;
    AgentServer server(*f.model, "dev", {.firstPort = 0, .lastPort = 0, .http = {}});
    std::optional<std::string> answer;
    std::atomic<bool> started{false};
    std::thread caller([&] {
        started = true;
        answer = server.server().handle(
            R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"kelvo_status","arguments":{}}})", "me");
    });
    while (!started) std::this_thread::yield();
    // The event loop is not turned, so the call can't be served; the pause lets it get as far as
    // waiting for the model.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    server.stop();
    caller.join();
    ASSERT_TRUE(answer);
    auto message = JSON::parse(*answer);
    // The closing comes back as a normal tool result marked as an error, with the gate's message
    // inside, not as a protocol error, so the agent can read the reason.
    EXPECT_EQ(*message->find({"result", "isError"})->boolean(), true);
    EXPECT_EQ(*message->find({"result", "structuredContent", "error"})->string(), ModelThreadGate::kClosedMessage);
}

}  // namespace
}  // namespace kelvo::app
