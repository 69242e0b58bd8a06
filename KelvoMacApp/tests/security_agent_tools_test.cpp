// The security, malware and network tools on the model: their replies, the
// paths a malware scan is given, what a refusal leaves untouched, and a
// failed scan that never answers with an older result.
#include <gtest/gtest.h>

#include <future>

#include "KelvoMacApp/model/agents/security_replies.h"
#include "KelvoMacApp/model/error_description.h"
#include "KelvoMacApp/tests/agent_fixture.h"
#include "KelvoSecurity/tests/fake_environment.h"

namespace kelvo::app {
namespace {

using mcp::JSON;
using security::Area;
using security::Finding;
using security::FindingAction;
using security::Severity;
using testing::AgentFixture;
using testing::ToolOutcome;
using testing::args;
using testing::failure;
using testing::reply;
using testing::waitUntil;

std::string str(const JSON& value, std::string_view key) {
    const JSON* found = value[key];
    return found && found->string() ? *found->string() : std::string("<none>");
}
// Falls back to -1 rather than 0, so a missing count cannot pass for a real zero.
double num(const JSON& value, std::string_view key) {
    const JSON* found = value[key];
    return found && found->number() ? *found->number() : -1;
}
// Returns a reference into value, so the JSON must live as long as the result is used. The
// fallback is static because a local array would be gone on return.
const JSON::Array& list(const JSON& value, std::string_view key) {
    static const JSON::Array none;
    const JSON* found = value[key];
    return found && found->array() ? *found->array() : none;
}
std::vector<std::string> column(const JSON::Array& rows, std::string_view key) {
    std::vector<std::string> texts;
    for (const JSON& row : rows) texts.push_back(str(row, key));
    return texts;
}

// The title doubles as the id and is built into the detail and the fact, so "A1" yields "A1
// detail" and "fact of A1" and a mixed-up row is easy to spot.
Finding finding(std::string title, Area area, Severity severity, std::vector<FindingAction> actions = {}) {
    return Finding{.id = title, .area = area, .severity = severity, .title = title, .detail = title + " detail",
                   .facts = {"fact of " + title}, .path = std::nullopt, .actions = std::move(actions)};
}

// In report order: a review finding, two that need attention, then the fine ones.
security::SecurityReport checkReport() {
    // Severities are deliberately out of order: R1, A1, A2, O1, I1, O2. Sorting by severity and
    // keeping report order among equals gives A1, A2, R1, I1, O1, O2, so a reply that skips either
    // rule is caught.
    security::SecurityReport report;
    // Carries two actions, and the trash one is what makes can_propose_trash true in the reply. R1
    // has an action too, but not of that kind.
    Finding login = finding("A1", Area::loginItems, Severity::attention,
                            {FindingAction::reveal("/h/.config/autostart/x.desktop"),
                             FindingAction::trash("/h/.config/autostart/x.desktop")});
    login.path = "/h/.config/autostart/x.desktop";
    report.findings = {finding("R1", Area::settings, Severity::review,
                               {FindingAction::openSettings("x-apple.systempreferences:firewall")}),
                       login,
                       finding("A2", Area::apps, Severity::attention),
                       finding("O1", Area::extensions, Severity::ok),
                       finding("I1", Area::profiles, Severity::info),
                       finding("O2", Area::privacy, Severity::ok)};
    report.skipped = {{Area::privacy, "Needs Full Disk Access"}};
    return report;
}

struct SecurityAgentFixture : AgentFixture {
    SecurityAgentFixture() : AgentFixture(false) {
        // Returns the fixed report without looking at the environment or calling the progress
        // callback, so the tests do not depend on the machine they run on.
        securityScan = [](const security::SecurityEnvironment&, security::FullDiskAccess,
                          const std::function<void(Area)>&) { return checkReport(); };
        // The base constructor has already run, so the model has to be made again to pick up the
        // scan set above.
        remake();
    }
};

TEST(SecurityTool, KeepsWhatNeedsALookMostSevereFirstInReportOrderAndCountsEverything) {
    SecurityAgentFixture f;
    // The text "true" and the number 1 are not the boolean true, so both behave as if include_ok
    // had been left out.
    for (const char* arguments : {R"({})", R"({"include_ok":"true"})", R"({"include_ok":1})"}) {
        JSON checked = reply(f.run([&] { return f.tools().toolSecurity(args(arguments), "C"); }));
        EXPECT_EQ(num(checked, "needs_attention"), 2) << arguments;
        EXPECT_EQ(num(checked, "worth_a_look"), 1);
        // O1, I1 and O2: info counts as fine along with ok. The counts cover the whole report,
        // even though none of these three is in the filtered list.
        EXPECT_EQ(num(checked, "fine"), 3);
        const auto& findings = list(checked, "findings");
        EXPECT_EQ(column(findings, "title"), (std::vector<std::string>{"A1", "A2", "R1"})) << arguments;
        EXPECT_EQ(checked["not_checked"]->text(), R"({"Privacy permissions":"Needs Full Disk Access"})");
        EXPECT_EQ(str(checked, "note"),
                  "Kelvo changes nothing. Login items marked can_propose_trash can be included in propose_cleanup "
                  "by path; settings are changed by the person in System Settings.");
    }
    // One activity line for each of the three calls, including the two whose argument had the
    // wrong type.
    EXPECT_EQ(f.model->runner().agentActivity().size(), 3u);
    EXPECT_EQ(f.model->runner().agentActivity().front().action, "Security check");

    JSON all = reply(f.run([&] { return f.tools().toolSecurity(args(R"({"include_ok":true})"), "C"); }));
    const auto& findings = list(all, "findings");
    // I1 moves ahead of O1 although the report has them the other way round, because info ranks
    // above ok. O1 and O2 keep their report order.
    EXPECT_EQ(column(findings, "title"), (std::vector<std::string>{"A1", "A2", "R1", "I1", "O1", "O2"}));
    EXPECT_EQ(column(findings, "severity"), (std::vector<std::string>{"needs_attention", "needs_attention",
                                                                      "worth_a_look", "info", "ok", "ok"}));
    EXPECT_EQ(column(findings, "area"),
              (std::vector<std::string>{"Runs at login", "Apps", "Computer settings", "Configuration profiles",
                                        "Browser extensions", "Privacy permissions"}));
    // Comparing the whole text pins the set of keys and their alphabetical order, so an added or
    // renamed field shows up here.
    EXPECT_EQ(findings[0].text(),
              R"({"area":"Runs at login","can_propose_trash":true,"detail":"A1 detail","facts":["fact of A1"],)"
              R"("path":"/h/.config/autostart/x.desktop","severity":"needs_attention","title":"A1"})");
    // A finding without a path still has the key, with null as its value.
    EXPECT_TRUE(findings[1]["path"]->isNull());
    EXPECT_EQ(findings[2]["can_propose_trash"]->boolean(), false) << "opening Settings is no trash action";
}

TEST(SecurityTool, ACheckAlreadyRunningIsNotWaitedForAndNoReportIsAnOrdinaryReply) {
    AgentFixture f(false);
    // The shared future is copied into the scan function, which has to be copyable to be stored.
    // The promise stays with the test, which decides when the scan may end.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    f.securityScan = [released](const security::SecurityEnvironment&, security::FullDiskAccess,
                                const std::function<void(Area)>&) {
        // Blocks the thread the scan runs on, which keeps the person's check unfinished while the
        // tool is called.
        released.wait();
        return checkReport();
    };
    f.remake();
    QCoro::Task<> persons = f.model->security().runSecurityCheck();
    JSON answered = reply(f.run([&] { return f.tools().toolSecurity(args("{}"), "C"); }));
    // No earlier check has finished, so there is no report to answer with. The error arrives
    // inside a normal reply, which is why reply reads it and not failure.
    EXPECT_EQ(answered.text(), R"({"error":"The check didn't run"})");
    // Must come before the wait below: the person's check cannot finish until the scan is let go.
    release->set_value();
    ASSERT_TRUE(waitUntil([&] { return persons.isReady(); }));
}

// The 1500 is in milliseconds and comes back as 1.5 seconds. The first match has a description and
// an author and the second has neither, so both the filled and the null form of a row are covered.
client::MalwareScanResult scanResult() {
    return client::MalwareScanResult{
        42, 1, 1000,
        {client::MalwareMatch{"/h/Downloads/a.app/Contents/x", "/h/Downloads/a.app", "EICAR_Test", "The test file",
                              "Someone", "signature-base", "attention"},
         client::MalwareMatch{"/h/Downloads/b", "/h/Downloads/b", "Other", std::nullopt, std::nullopt, "kelvo",
                              "review"}},
        1500, false};
}

struct MalwareAgentFixture : AgentFixture {
    MalwareAgentFixture() : AgentFixture(false) {
        // All three settings are made before remake, so the new model starts with the rules folder
        // and an engine that can answer.
        malware = MalwareEnvironment{.rulesDir = "/rules", .alerts = nullptr};
        agentEngine->rulesAnswer = client::RulesInfo{7, {}};
        agentEngine->malwareAnswer = scanResult();
        remake();
    }
    ToolOutcome scan(std::string_view arguments) {
        return run([&] { return tools().toolMalwareScan(args(arguments), "Claude"); });
    }
    // The newest line is at the front. There must be at least one, so this is for use after a call
    // that got as far as logging.
    std::string lastDetail() { return model->runner().agentActivity().front().detail; }
};

TEST(MalwareScanTool, ScansTheGivenPathsOrTheUsualPlacesAndRepliesWithEveryMatch) {
    MalwareAgentFixture f;
    const std::string home = f.model->home();
    // The number 3 is dropped and "~" becomes the home folder, so three entries turn into two
    // roots and the activity line says "2 paths".
    JSON scanned = reply(f.scan(R"({"paths":["~/Downloads", 3, "/srv/x"]})"));
    EXPECT_EQ(f.agentEngine->lastMalwareRoots, (std::vector<std::string>{home + "/Downloads", "/srv/x"}));
    EXPECT_EQ(f.lastDetail(), "2 paths");
    EXPECT_EQ(f.model->runner().agentActivity().front().action, "Malware scan");
    EXPECT_EQ(f.model->page(), Page::security);
    EXPECT_EQ(num(scanned, "files_scanned"), 42);
    EXPECT_EQ(num(scanned, "rules"), 7);
    EXPECT_EQ(num(scanned, "seconds"), 1.5);
    const auto& matches = list(scanned, "matches");
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].text(),
              R"({"description":"The test file","item":"/h/Downloads/a.app","path":"/h/Downloads/a.app/Contents/x",)"
              R"("rule":"EICAR_Test","rule_author":"Someone","severity":"attention","source":"signature-base"})");
    // The second match has no description or author; the keys remain with null, so a reader can
    // tell unknown from empty.
    EXPECT_TRUE(matches[1]["description"]->isNull());
    EXPECT_TRUE(matches[1]["rule_author"]->isNull());
    EXPECT_EQ(str(scanned, "note"),
              "Rule authors must be credited when you mention a match. The person decides in Kelvo whether to "
              "quarantine.");

    struct Case {
        const char* arguments;
        std::vector<std::string> roots;
        const char* detail;
    };
    // A list with no usable text in it means zero roots, not the usual places. Those are used when
    // paths is missing or is not a list at all, as with the bare text "~/Downloads".
    for (const auto& [arguments, roots, detail] : std::vector<Case>{
             {R"({"paths":["~"]})", {home}, "1 paths"},
             {R"({"paths":[]})", {}, "0 paths"},
             {R"({"paths":[null, 1]})", {}, "0 paths"},
             {R"({})", f.model->malware().malwareScanRoots(), "apps and login items"},
             {R"({"paths":"~/Downloads"})", f.model->malware().malwareScanRoots(), "apps and login items"},
         }) {
        reply(f.scan(arguments));
        EXPECT_EQ(f.agentEngine->lastMalwareRoots, roots) << arguments;
        EXPECT_EQ(f.lastDetail(), detail) << arguments;
    }
}

TEST(MalwareScanTool, AProtectedPathRefusesTheCallBeforeAnyLineOrPageChange) {
    MalwareAgentFixture f;
    const std::string home = f.model->home();
    // The locked folder is a parent of the path asked for, and the message names the folder, not
    // the path below it. /srv/fine is not locked, but one protected path is enough to refuse the
    // whole call.
    f.agentEngine->locked = {home + "/Library/Mail"};
    f.probes.access = FullDiskAccessStatus::notGranted;
    // The changed access status has to be read into the model before the call; setting the probe
    // alone comes after the model was made.
    f.model->refreshSystem();
    EXPECT_EQ(failure(f.scan(R"({"paths":["/srv/fine", "~/Library/Mail/x"]})")),
              "~/Library/Mail is protected by macOS. Ask the person to turn on Full Disk Access for Kelvo "
              "(Kelvo › Overview › Open Settings), then try again.");
    EXPECT_TRUE(f.model->runner().agentActivity().empty());
    EXPECT_EQ(f.model->page(), Page::overview);
    // The refusal comes from the path check, before the engine is asked for anything, so /srv/fine
    // is not scanned either.
    EXPECT_EQ(f.agentEngine->malwareScans.load(), 0);
}

TEST(MalwareScanTool, AFailedScanOfItsOwnFailsTheCallEvenAfterAnEarlierResult) {
    MalwareAgentFixture f;
    // Leaves a good result in the model. Without it the test could not tell a proper failure from
    // a reply that falls back on old matches.
    reply(f.scan(R"({"paths":["/srv/first"]})"));
    // The fake engine is changed in place, with no remake, because a new model would have lost the
    // first result.
    f.agentEngine->malwareAnswer = std::unexpected(client::CallError{client::KelvoError::Failed("disk gone")});
    const std::string text = failure(f.scan(R"({"paths":["/srv/other"]})"));
    ASSERT_TRUE(f.model->errorMessage());
    EXPECT_EQ(text, *f.model->errorMessage());
    EXPECT_NE(text.find("disk gone"), std::string::npos) << text;
    EXPECT_TRUE(f.model->malware().malwareResult()) << "the page keeps showing the earlier result";

    // Rules that fail to load: the model's text.
    MalwareAgentFixture rules;
    // Set after the fixture made its model, and the scan still meets the error. A separate fixture
    // keeps the result and error of the first part out of it.
    rules.agentEngine->rulesAnswer = std::unexpected(client::CallError{client::KelvoError::Failed("bad rule")});
    EXPECT_TRUE(failure(rules.scan("{}")).starts_with("Kelvo couldn't load its malware rules: "));
}

TEST(MalwareScanTool, WithoutAnEngineTheScanDidNotRun) {
    MalwareAgentFixture f;
    f.engineFails = true;
    f.remake();
    // Making a model without an engine leaves an error message behind. With that cleared, the tool
    // has no message to pass on and answers with its general text.
    f.model->dismissError();
    EXPECT_EQ(failure(f.scan("{}")), "The scan didn't run");
    // The page does change here, unlike with a protected path: the call passed the path check and
    // failed later.
    EXPECT_EQ(f.model->page(), Page::security);
}

TEST(MalwareScanTool, AScanAlreadyRunningAnswersWithWhatTheModelHolds) {
    MalwareAgentFixture f;
    JSON first = reply(f.scan(R"({"paths":["/srv/first"]})"));
    // Holds the next scan inside the engine, so the person's scan is still running when the tool
    // is called.
    f.agentEngine->closeGate();
    QCoro::Task<> persons = f.model->malware().runMalwareScan(std::vector<std::string>{"/srv/person"});
    // Waits until the second scan has reached the engine. Calling the tool sooner could let its
    // own scan get there first.
    ASSERT_TRUE(waitUntil([&] { return f.agentEngine->malwareScans.load() == 2; }));
    JSON answered = reply(f.scan(R"({"paths":["/srv/agent"]})"));
    // The same text as the first reply: the tool answers from the result already held and does not
    // wait for the person's scan.
    EXPECT_EQ(answered.text(), first.text());
    // Still the first scan and the person's, so /srv/agent did not reach the engine.
    EXPECT_EQ(f.agentEngine->malwareScans.load(), 2);
    // The person's scan is stuck behind the gate, so the wait below could not succeed without
    // this.
    f.agentEngine->openGate();
    ASSERT_TRUE(waitUntil([&] { return persons.isReady(); }));
}

security::AppNetwork app(std::string name, bool system = false) {
    security::AppNetwork entry;
    entry.name = std::move(name);
    entry.executable = "/usr/bin/" + entry.name;
    entry.isSystem = system;
    entry.connections = {{"TCP", "10.0.0.2:50000", "1.2.3.4:443", "ESTABLISHED"}};
    entry.signature = security::SignatureKind::unsignedCode();
    return entry;
}

TEST(NetworkReply, TheFirstEightyNonSystemAppsWithTheirPathsSignaturesAndHosts) {
    std::vector<security::AppNetwork> apps;
    // Takes index 0, so the numbers are off by one from here on: apps[1] is app0 and, once system
    // apps are left out, becomes rows[0].
    apps.push_back(app("systemd-resolved", true));
    // A hundred apps against a limit of 80, so the list ends at app79. The system app in front
    // does not use up a place.
    for (int i = 0; i < 100; ++i) apps.push_back(app("app" + std::to_string(i)));
    apps[1].executable.reset();
    apps[1].signature.reset();
    apps[2].appPath = "/opt/Viewer.app";
    // Twelve more on top of the one from app() make 13 connections and 13 different hosts, which
    // is over the limit of ten hosts.
    for (int i = 0; i < 12; ++i)
        apps[2].connections.push_back({"TCP", "10.0.0.2:5000" + std::to_string(i), "9.9.9." + std::to_string(i) + ":443",
                                       "ESTABLISHED"});
    // Of the three listeners, the loopback one is left out of listening_beyond_this_mac, while the
    // IPv4 and IPv6 wildcard addresses are kept. None of them adds to the connection count.
    apps[2].connections.push_back({"TCP", "0.0.0.0:8080", std::nullopt, "LISTEN"});
    apps[2].connections.push_back({"TCP", "127.0.0.1:9000", std::nullopt, "LISTEN"});
    apps[2].connections.push_back({"TCP", "[::]:22", std::nullopt, "LISTEN"});
    apps[2].bytesIn = 10;
    apps[2].bytesOut = 20;
    // Names just one of the hosts, so the others have to fall back to their plain address.
    const std::map<std::string, std::string> names{{"1.2.3.4", "one.example"}};

    JSON listed = networkReply(apps, names, false, "");
    const auto& rows = list(listed, "apps");
    ASSERT_EQ(rows.size(), 80u);
    EXPECT_EQ(str(rows[0], "name"), "app0");
    EXPECT_EQ(str(rows[79], "name"), "app79");
    EXPECT_TRUE(rows[0]["path"]->isNull());
    EXPECT_EQ(str(rows[0], "signed"), "unknown");
    // With no signature read the app is "unknown", and that alone does not make it worth a look;
    // app2, known to be unsigned, is.
    EXPECT_EQ(rows[0]["worth_a_look"]->boolean(), false);
    EXPECT_EQ(str(rows[2], "path"), "/usr/bin/app2");
    EXPECT_EQ(rows[2]["worth_a_look"]->boolean(), true);
    EXPECT_EQ(str(rows[2], "signed"), security::SignatureKind::unsignedCode().summary());
    const JSON& viewer = rows[1];
    // The app path wins over the executable, which is still /usr/bin/app1 here.
    EXPECT_EQ(str(viewer, "path"), "/opt/Viewer.app");
    EXPECT_EQ(num(viewer, "connections"), 13);
    EXPECT_EQ(num(viewer, "bytes_in"), 10);
    EXPECT_EQ(num(viewer, "bytes_out"), 20);
    const auto& hosts = list(viewer, "remote_hosts");
    ASSERT_EQ(hosts.size(), 10u);
    EXPECT_EQ(*hosts[0].string(), "one.example");
    EXPECT_EQ(*hosts[9].string(), "9.9.9.8");
    EXPECT_EQ(viewer["listening_beyond_this_mac"]->text(), R"(["0.0.0.0:8080","[::]:22"])");

    // With system apps included nothing is filtered out, so the first entry of the input is also
    // the first row.
    EXPECT_EQ(str(list(networkReply(apps, names, true, ""), "apps")[0], "name"), "systemd-resolved");
}

TEST(NetworkTool, TakesASnapshotAndLogsTheCall) {
    AgentFixture f(false);
    auto facts = std::make_shared<security::testing::FakeFacts>();
    facts->sockets.push_back({.pid = 40, .command = "fetcher", .connections = {{"TCP", "10.0.0.2:1", "1.2.3.4:443", "ESTABLISHED"}}});
    // Without a program file a process counts as the system's.
    facts->sockets.push_back({.pid = 41, .command = "kworker", .connections = {{"TCP", "*:53", std::nullopt, "LISTEN"}}});
    // HOME has to be set, since a std::string cannot be made from a null pointer.
    const std::string base = std::string(std::getenv("HOME")) + "/agent-network";
    f.security = security::testing::fakeEnvironment(base, facts, std::make_shared<security::testing::FakeSigningBackend>());
    security::testing::writeFileAt(base + "/bin/fetcher", "#!/bin/sh\n");
    // Replaces the lookup in the environment assigned above, so it must follow that assignment and
    // come before remake. Process 40 gets a file and 41 gets none, which is what separates the app
    // from the system process.
    f.security.processes.executable = [base](std::int32_t pid) -> std::optional<std::string> {
        if (pid == 40) return base + "/bin/fetcher";
        return std::nullopt;
    };
    f.remake();
    // The text "true" does not switch system processes on, so both calls list fetcher alone.
    for (const char* arguments : {R"({})", R"({"include_system":"true"})"}) {
        JSON listed = reply(f.run([&] { return f.tools().toolNetwork(args(arguments), "C"); }));
        EXPECT_EQ(column(list(listed, "apps"), "name"), (std::vector<std::string>{"fetcher"})) << arguments;
        EXPECT_EQ(list(list(listed, "apps")[0], "remote_hosts")[0].text(), R"("1.2.3.4")")
            << "no names while host names are off";
    }
    JSON all = reply(f.run([&] { return f.tools().toolNetwork(args(R"({"include_system":true})"), "C"); }));
    // The boolean true brings in kworker, which has a listener but no remote host.
    EXPECT_EQ(list(all, "apps").size(), 2u);
    EXPECT_EQ(f.model->security().networkApps().size(), 2u);
    EXPECT_EQ(f.model->runner().agentActivity().front().action, "Network activity");
}

}  // namespace
}  // namespace kelvo::app
