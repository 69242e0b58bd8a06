// The app tools on the uninstaller: the app list in each order with fresh
// leftover sizes, the removed apps' leftovers, waiting for a running
// listing, and which app a proposal to uninstall picks and what it holds.
#include <gtest/gtest.h>

#include <filesystem>

#include "KelvoMacApp/tests/agent_fixture.h"
#include "KelvoMacApp/tests/uninstall_fixture.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {
namespace {

using mcp::JSON;
using testing::args;
using testing::failure;
using testing::reply;
using testing::runTool;
using testing::ToolOutcome;
using testing::waitUntil;
using Date = std::chrono::system_clock::time_point;
constexpr std::int64_t kNow = 1'700'000'000;  // the fake clock's moment
// Ages in these tests are multiples of this taken from the fake moment: ten days ago is
// 1,700,000,000 − 864,000 = 1,699,136,000.
constexpr std::int64_t kDay = 86'400;

std::string str(const JSON& value, std::string_view key) {
    const JSON* found = value[key];
    return found && found->string() ? *found->string() : std::string("<none>");
}
// Returns -1 for a missing key or a value that is not a number. The counts compared with it here
// are zero or more, so -1 cannot pass for one of them.
double num(const JSON& value, std::string_view key) {
    const JSON* found = value[key];
    return found && found->number() ? *found->number() : -1;
}
// Keeps the order of the reply, which is what the sort cases compare. The reply must hold an
// "apps" array, as nothing is checked before it is dereferenced.
std::vector<std::string> names(const JSON& listed) {
    std::vector<std::string> found;
    for (const JSON& app : *listed["apps"]->array()) found.push_back(str(app, "name"));
    return found;
}
// The result refers into `listed`, so a caller that keeps it must keep the listing in a variable
// too. A temporary listing lasts just to the end of the full expression that uses it.
const JSON& appNamed(const JSON& listed, std::string_view name) {
    for (const JSON& app : *listed["apps"]->array())
        if (str(app, "name") == name) return app;
    // Static, so the reference returned after a failed search stays valid. ADD_FAILURE marks the
    // test as failed but does not end it, and the caller still gets an object.
    static const JSON none;
    ADD_FAILURE() << "no app " << name;
    return none;
}

// Takes the task by value so that the coroutine's frame owns it while it waits. The target is a
// plain pointer and must outlive the returned task; it stays untouched until the answer arrives,
// which lets a test tell a waiting call from a finished one.
QCoro::Task<> into(QCoro::Task<JSON> task, std::optional<JSON>* out) { *out = co_await task; }

struct AppAgentFixture : testing::UninstallFixture {
    testing::CountingAttention attention;

    // The agent server is reached through the model, so the model has to be made before setUp. The
    // attention counter is handed over by address, which lets a test read how often the person was
    // called.
    AppModel& made(UninstallEnvironment environment = {}) {
        makeModel(std::move(environment));
        model->agents().setUp(AgentServerSetup{.attention = &attention});
        return *model;
    }
    AgentTools& tools() { return model->agents().tools(); }
    // `arguments` is a view that the callback reads while the tool runs, so its text must last for
    // the whole run. The callers here pass string literals.
    ToolOutcome list(std::string_view arguments = "{}") {
        return runTool(*model, [this, arguments] { return tools().toolListApps(args(arguments), "Claude"); });
    }
    // Takes the arguments as an owned string, unlike list(), because callers put the JSON together
    // on the spot. The callback captures its own copy.
    ToolOutcome propose(std::string arguments) {
        return runTool(*model, [this, arguments] { return tools().toolProposeUninstall(args(arguments), "Claude"); });
    }
};

// Zeta is the largest and opened ten days ago, Mid forty days ago; alpha has
// no version and only an estimate from its settings folder; Same has neither.
struct FourApps : AppAgentFixture {
    std::string zeta, alpha, mid, same, alphaSettings;

    // Folders, sizes and the environment are in place before made() builds the model. Mid and Same
    // share the size 100 on purpose: the size order then also shows how a tie comes out.
    FourApps() {
        zeta = makeBundle("Zeta", "com.example.zeta", "2.0");
        alpha = makeBundle("alpha", "com.example.alpha");
        mid = makeBundle("Mid", "com.example.mid", "1.0");
        same = makeBundle("Same", "com.example.same", "1.0");
        alphaSettings = make(".config/com.example.alpha/");
        // The 2000 days count back from the real file clock, not from the fake moment. The
        // last_opened order needs this estimate to be older than Mid's forty days.
        std::filesystem::last_write_time(alphaSettings, std::filesystem::file_time_type::clock::now() -
                                                            std::chrono::hours(24 * 2000));
        engine->sizes = {{zeta, 500}, {alpha, 300}, {mid, 100}, {same, 100}, {alphaSettings, 50}};
        UninstallEnvironment environment;
        // Answers for Zeta and Mid alone. With nothing for alpha and Same, alpha's age has to come
        // from its settings folder and Same's stays unknown. It captures the fixture, whose paths
        // it compares on each call.
        environment.lastUsed = [this](const std::string& path) -> std::optional<maccore::Date> {
            if (path == zeta) return Date(std::chrono::seconds(kNow - 10 * kDay));
            if (path == mid) return Date(std::chrono::seconds(kNow - 40 * kDay));
            return std::nullopt;
        };
        made(environment);
    }
};

TEST(ListAppsTool, EachOrderStableWithAgesVersionsAndLeftovers) {
    FourApps f;
    const std::vector<std::string> bySize{"Zeta", "alpha", "Mid", "Same"};
    struct Case {
        const char* arguments;
        std::vector<std::string> order;
    };
    // A missing sort, the capitalised "Name" and the number 5 end up in size order like "size"
    // itself. By name, alpha comes before Mid, where a comparison of bytes would put it after
    // Zeta. By last opened, the unknown Same leads and the rest run from the oldest to the newest.
    for (const auto& [arguments, order] : std::vector<Case>{
             {R"({})", bySize},
             {R"({"sort":"size"})", bySize},
             {R"({"sort":"Name"})", bySize},
             {R"({"sort":5})", bySize},
             {R"({"sort":"name"})", {"alpha", "Mid", "Same", "Zeta"}},
             {R"({"sort":"last_opened"})", {"Same", "alpha", "Mid", "Zeta"}},
         })
        EXPECT_EQ(names(reply(f.list(arguments))), order) << arguments;
    EXPECT_EQ(f.model->runner().agentActivity().front().action, "Listed apps");
    // One entry for each of the six calls above, those with an unusable sort included. It is
    // counted here because the next listing adds to the activity.
    EXPECT_EQ(f.model->runner().agentActivity().size(), 6u);

    JSON listed = reply(f.list());
    const JSON& zeta = appNamed(listed, "Zeta");
    // Comparing the text of the whole row also catches an added or missing field. Zeta has no
    // leftovers, so its upper bound is its own 500 bytes.
    EXPECT_EQ(zeta.text(), JSON::pairs({{"name", "Zeta"},
                                        {"path", JSON(f.zeta)},
                                        {"version", "2.0"},
                                        {"size", JSON(format::bytes(500))},
                                        {"with_leftovers", JSON(format::upTo(500))},
                                        {"last_used", JSON(format::age(kNow - 10 * kDay, kNow))},
                                        {"leftovers", 0}})
                               .text());
    const JSON& alpha = appNamed(listed, "alpha");
    EXPECT_TRUE(alpha["version"]->isNull());
    // The estimate rests on the real clock, so its exact wording changes with the day of the run;
    // just the "about " in front is fixed.
    EXPECT_TRUE(str(alpha, "last_used").starts_with("about ")) << str(alpha, "last_used");
    EXPECT_EQ(num(alpha, "leftovers"), 1);
    // The app's 300 and the settings folder's 50 make 350.
    EXPECT_EQ(str(alpha, "with_leftovers"), format::upTo(350));
    EXPECT_EQ(str(appNamed(listed, "Same"), "last_used"), "unknown");
    EXPECT_TRUE(listed.find({"leftovers_from_removed_apps", "list"})->array()->empty());

    // Every call measures the leftovers again.
    {
        // The model is already running on this engine, so the map is changed under its lock. The
        // inner block ends the lock before the next listing starts.
        std::lock_guard guard(f.engine->sizesLock);
        f.engine->sizes[f.alphaSettings] = 70;
    }
    // The app's 300 and the new 70 make 370; a remembered leftover size would still give 350.
    EXPECT_EQ(str(appNamed(reply(f.list()), "alpha"), "with_leftovers"), format::upTo(370));
}

TEST(ListAppsTool, CountsAndSizesEveryOrphanAndListsTheFirstFifty) {
    AppAgentFixture f;
    std::uint64_t total = 0;
    // Sizes run from 1000 to 1119 and add up to 120 × 1000 + 7140 = 127,140. No app is installed,
    // so each folder counts as left behind by a removed one.
    for (int i = 0; i < 120; ++i) {
        const std::string orphan = f.make(".local/share/net.gone.app" + std::to_string(i) + "/");
        f.engine->sizes[orphan] = 1000 + i;
        total += 1000 + i;
    }
    f.made();
    JSON listed = reply(f.list());
    EXPECT_TRUE(listed["apps"]->array()->empty());
    const JSON& removed = *listed["leftovers_from_removed_apps"];
    EXPECT_EQ(num(removed, "items"), 120);
    // The total covers the 120 leftovers although the list below stops at 50; a sum over the
    // listed rows would come out lower.
    EXPECT_EQ(str(removed, "size"), format::upTo(total));
    const auto& rows = *removed["list"]->array();
    ASSERT_EQ(rows.size(), 50u);
    // The expected first row is read from the model instead of being worked out here. The test
    // thus ties the tool's rows to the model's order without fixing what that order is.
    const Leftover& first = f.model->uninstall().orphans().front();
    EXPECT_EQ(rows[0].text(), JSON::pairs({{"path", JSON(first.path)},
                                           {"belonged_to", JSON(first.owner)},
                                           {"kind", JSON(label(first.kind))},
                                           {"size", JSON(format::bytes(*f.model->uninstall().size(first.path)))}})
                                  .text());
}

TEST(ListAppsTool, LogsFirstThenWaitsForARunningListingAndAnswersWithItsList) {
    AppAgentFixture f;
    f.makeBundle("Late", "com.example.late");
    f.made();
    // Sizes are held before the listing starts, so it stops in the middle. The state text then
    // proves that it has reached sizing before the tool is called.
    f.engine->holdSizes();
    QCoro::Task<> listing = f.model->uninstall().loadApps();
    ASSERT_TRUE(waitUntil([&] { return f.model->uninstall().appsState().text() == "Sizing 1 apps…"; }));

    std::optional<JSON> answer;
    // A QCoro task runs at once up to its first suspension, so the log entry and the first timer
    // can be checked on the next lines without turning the event loop. `answer` is declared first
    // because the task writes to it.
    QCoro::Task<> call = into(f.tools().toolListApps(args("{}"), "C"), &answer);
    EXPECT_EQ(f.model->runner().agentActivity().front().action, "Listed apps");
    ASSERT_EQ(f.timers.pending.size(), 1u);
    EXPECT_EQ(f.timers.pending[0].first, std::chrono::milliseconds(200));
    f.timers.fireAll();
    // A new pending timer shows that the tool looked again and went back to waiting. Without this
    // wait, an empty answer could just mean that it had not looked yet.
    ASSERT_TRUE(waitUntil([&] { return f.timers.pending.size() == 1; }));
    EXPECT_FALSE(answer) << "still listing";

    f.engine->releaseSizes();
    // The listing has to end before the timer fires again; otherwise the tool would find it
    // running, set another timer and never answer within this test.
    ASSERT_TRUE(waitUntil([&] { return listing.isReady(); }));
    f.timers.fireAll();
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(names(*answer), (std::vector<std::string>{"Late"}));
    EXPECT_EQ(f.engine->sizings.load(), 1) << "no second listing";
}

TEST(AppTools, WithoutAnEngineNothingIsListedAndNothingProposed) {
    testing::AgentFixture f(false);
    f.engineFails = true;
    f.remake();
    JSON listed = reply(f.run([&] { return f.tools().toolListApps(args("{}"), "C"); }));
    EXPECT_EQ(listed.text(),
              R"({"apps":[],"leftovers_from_removed_apps":{"items":0,"list":[],"size":"0 KB"}})");
    EXPECT_EQ(failure(f.run([&] { return f.tools().toolProposeUninstall(args(R"({"app":"Edit"})"), "C"); })),
              "Pass app (a name or path).");
}

// Photo Editor comes first (larger), Edit late, with two leftovers.
struct TwoEditors : AppAgentFixture {
    std::string editor, edit, settings, cache;
    TwoEditors() {
        editor = makeBundle("Photo Editor", "com.example.photoeditor");
        edit = makeBundle("Edit", "com.example.edit");
        settings = make(".config/com.example.edit/");
        cache = make(".cache/com.example.edit/");
        engine->sizes = {{editor, 900}, {edit, 100}, {settings, 20}, {cache, 30}};
        made();
        loadAndWait();
    }
    // Gives the picked app's name or, on failure, the message, so both outcomes compare as plain
    // text. Building the arguments through JSON escapes whatever the name holds.
    std::string pick(const std::string& app) {
        ToolOutcome outcome = propose(JSON::pairs({{"app", JSON(app)}}).text());
        if (const auto* text = std::get_if<std::string>(&outcome)) return *text;
        return str(std::get<JSON>(outcome), "app");
    }
};

TEST(ProposeUninstallTool, PicksByPathOrNameInAnyCaseBeforeAPartOfAName) {
    TwoEditors f;
    // The sizes 900 and 100 put Photo Editor first, and its name contains "edit". Without that
    // order, the next check could pass with a plain first match by part of a name.
    ASSERT_EQ(f.model->uninstall().installedApps().front().app.name, "Photo Editor");
    EXPECT_EQ(f.pick("EDIT"), "Edit") << "a whole name late beats an earlier part of a name";
    EXPECT_EQ(f.pick("editor"), "Photo Editor");
    EXPECT_EQ(f.pick("photo"), "Photo Editor");
    EXPECT_EQ(f.pick(f.edit), "Edit");
    // The full path above finds the app, while this text with a tilde matches neither a path nor a
    // name.
    EXPECT_EQ(f.pick("~/Applications/Edit.app"),
              "No installed app matches ~/Applications/Edit.app. Use list_apps for names.");
    EXPECT_EQ(f.pick("Writer"), "No installed app matches Writer. Use list_apps for names.");
    // Empty, blank, not a string and missing altogether are answered alike. The \t stands in a raw
    // string, so it is the JSON parser that turns it into a tab.
    for (const char* arguments : {R"({"app":""})", R"({"app":"  \t"})", R"({"app":5})", R"({})"})
        EXPECT_EQ(failure(f.propose(arguments)), "Pass app (a name or path).") << arguments;
}

TEST(ProposeUninstallTool, QueuesTheAppWithEveryLeftoverKeptOnesIncluded) {
    TwoEditors f;
    // Marking the cache as kept must not take it out of the proposal. It still counts below: 100
    // for the app, 20 for the settings and 30 for the cache make 150, in three items.
    f.model->uninstall().toggleKept(f.cache);
    const std::string reason(500, 'w');
    // "false" in quotes is a string and does not switch the leftovers off; the boolean false at
    // the end of the test does, leaving one item.
    JSON proposed = reply(f.propose(R"({"app":"Edit","include_leftovers":"false","reason":")" + reason + R"("})"));
    EXPECT_EQ(str(proposed, "status"), "waiting_for_review");
    EXPECT_EQ(str(proposed, "app"), "Edit");
    EXPECT_EQ(num(proposed, "items"), 3);
    EXPECT_EQ(str(proposed, "size"), format::upTo(150));
    EXPECT_EQ(str(proposed, "note"),
              "Nothing has moved. If the app is open, the person should quit it before confirming. Check with "
              "read_plan.");
    const auto& plan = *f.model->runner().reviewingPlan();
    EXPECT_EQ(plan.source, "mcp:Claude");
    ASSERT_EQ(plan.items.size(), 3u);
    EXPECT_EQ(plan.items[0].path, f.edit);
    for (const auto& item : plan.items) EXPECT_EQ(item.category, "uninstall:Edit") << item.path;
    // A reason of 500 characters goes in and the first 300 are kept.
    EXPECT_EQ(f.model->runner().reviewingProposal()->reason, std::string(300, 'w'));
    EXPECT_EQ(f.attention.requests, 1);
    EXPECT_EQ(f.model->runner().agentActivity().front().action, "Proposed uninstalling");
    EXPECT_EQ(f.model->runner().agentActivity().front().detail, "Edit · " + format::upTo(150));

    JSON alone = reply(f.propose(R"({"app":"Edit","include_leftovers":false})"));
    EXPECT_EQ(num(alone, "items"), 1);
}

TEST(ProposeUninstallTool, APlanWithEveryItemRefusedIsLoggedButNotQueued) {
    TwoEditors f;
    f.engine->refuse = true;
    JSON proposed = reply(f.propose(R"({"app":"Edit"})"));
    EXPECT_EQ(str(proposed, "status"), "nothing_to_review");
    EXPECT_EQ(num(proposed, "items"), 0);
    // The app and its two leftovers are each refused. They are still reported to the client,
    // although nothing is queued and nobody is called.
    EXPECT_EQ(proposed["refused"]->array()->size(), 3u);
    EXPECT_EQ(f.model->runner().waitingProposals(), 0u);
    EXPECT_FALSE(f.model->runner().reviewingPlan());
    EXPECT_EQ(f.attention.requests, 0);
    // The logged size counts what the plan holds, not what was asked for, so three refused items
    // give 0 KB.
    EXPECT_EQ(f.model->runner().agentActivity().front().detail, "Edit · 0 KB");
}

}  // namespace
}  // namespace kelvo::app
