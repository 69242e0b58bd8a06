// The network refresh as the model runs it: signatures read once per path,
// the entries, the cache and the time published together, and host names
// looked up at most 40 per call, each once.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>

#include "KelvoMacApp/model/needs_a_look.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/model_fixture.h"
#include "KelvoSecurity/tests/fake_environment.h"

namespace kelvo::app {
namespace {

using security::AppNetwork;
using security::NetConnection;
using security::SignatureKind;
using testing::waitUntil;

// Counts the signature inspections (each makes one static code).
struct CountingBackend : security::testing::FakeSigningBackend {
    // Mutable because createStaticCode is const in the interface yet has to count, and atomic so
    // the count stays right should inspections run on more than one thread.
    mutable std::atomic<int> inspected = 0;
    std::unique_ptr<security::StaticCode> createStaticCode(const std::string& path) const override {
        ++inspected;
        return FakeSigningBackend::createStaticCode(path);
    }
};

// Scripted sockets per pid, executables per pid and a recording resolver.
struct NetworkFixture : testing::ModelFixture {
    // Shared with the environment built in the constructor, so sockets that connect() adds later
    // are still seen by the next refresh.
    std::shared_ptr<security::testing::FakeFacts> facts = std::make_shared<security::testing::FakeFacts>();
    std::shared_ptr<CountingBackend> signing = std::make_shared<CountingBackend>();
    std::string base;
    std::map<std::int32_t, std::string> executables;
    std::map<std::string, std::string> names;  // what the resolver knows
    // The lock and the list are held by shared pointers because the resolver lambda in make()
    // keeps its own copies and may run on another thread than the test's reads.
    std::shared_ptr<std::mutex> askedLock = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::string>> asked = std::make_shared<std::vector<std::string>>();

    NetworkFixture() {
        // The counter gives each fixture in the process a directory of its own, so program files
        // written by one test never turn up in another. HOME has to be set, since a null pointer
        // can't become a string.
        static int made = 0;
        base = std::string(std::getenv("HOME")) + "/network-machine-" + std::to_string(++made);
        security = security::testing::fakeEnvironment(base, facts, signing);
        // The map is read at the time of the call, so program() may fill it after this
        // constructor. The lambda holds `this`, so the fixture must stay in place and outlive the
        // model. A pid without an entry gives nullopt, which is how a process without a path is
        // staged.
        security.processes.executable = [this](std::int32_t pid) -> std::optional<std::string> {
            if (auto found = executables.find(pid); found != executables.end()) return found->second;
            return std::nullopt;
        };
    }

    std::unique_ptr<AppModel> make() {
        // Both arguments are ignored: the model gets whatever engine the fixture holds when it
        // opens one, so a test has to replace `engine` before that.
        EngineOpener opener = [this](const std::string&, const std::string&)
            -> client::EngineResult<std::shared_ptr<client::KelvoEngineProtocol>> { return engine; };
        HostLookup lookup = [this, lock = askedLock, asked = asked](const std::string& host) -> std::optional<std::string> {
            std::lock_guard guard(*lock);
            // Recorded before the name is looked up, so a host without a name counts as asked too.
            // The tests fill `names` before the model starts resolving, because they write it
            // without this lock.
            asked->push_back(host);
            if (auto found = names.find(host); found != names.end()) return found->second;
            return std::nullopt;
        };
        UninstallEnvironment uninstall;
        uninstall.ownBundlePath = "/opt/Kelvo.app";
        return std::make_unique<AppModel>(AppEnvironment{.defaults = defaults, .clock = clock, .probes = probes,
                                                         .openEngine = opener, .home = std::getenv("HOME"),
                                                         .dataDir = std::nullopt, .security = security,
                                                         .runSecurityScan = securityScan, .uninstall = uninstall,
                                                         .lookUpHost = lookup});
    }

    // A program file at `path` under the machine, run by `pid`.
    void program(std::int32_t pid, const std::string& path) {
        // The path is appended to the base as it stands, so it has to start with a slash. The file
        // is really written, and the pid maps to the full path, base included.
        security::testing::writeFileAt(base + path, "#!/bin/sh\n");
        executables[pid] = base + path;
    }

    std::vector<std::string> askedHosts() {
        // Returns a copy made under the lock, so a test can sort or compare it while the resolver
        // goes on appending.
        std::lock_guard guard(*askedLock);
        return *asked;
    }

    // One process of `command` with established connections to `hosts`.
    void connect(std::int32_t pid, std::string command, std::vector<std::string> hosts) {
        // Each call adds a separate process, even for a pid used before. An IPv6 host is bracketed
        // before the port is added, so "::1" becomes "[::1]:443" and the port's colon can't be
        // mistaken for part of the address.
        security::ProcessSockets process{.pid = pid, .command = std::move(command), .connections = {}};
        for (const std::string& host : hosts)
            process.connections.push_back(
                {"TCP", "10.0.0.2:50000", (host.contains(':') ? "[" + host + "]" : host) + ":443", "ESTABLISHED"});
        facts->sockets.push_back(std::move(process));
    }
};

// Runs a coroutine to its end from a plain test by turning the event loop until it has finished.
// It returns void because ASSERT_TRUE can only be used in a function that does.
void run(QCoro::Task<> task) {
    bool done = false;
    // The lambda captures nothing and takes the task and the flag as parameters. Parameters are
    // kept in the coroutine's frame, while captures would die with the temporary lambda at the
    // first suspension.
    [](QCoro::Task<> t, bool& finished) -> QCoro::Task<> {
        co_await t;
        finished = true;
    }(std::move(task), done);
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

TEST(NetworkRefresh, ASecondRefreshInspectsNothingAndKeepsTheKindsAndAnEntryWithoutAPathStaysUnsigned) {
    NetworkFixture f;
    f.program(10, "/home/me/bin/tool");
    // Viewer and Helper are two programs inside one bundle, so they must end up as one entry with
    // one inspection between them.
    f.program(11, "/opt/Viewer.app/Contents/MacOS/Viewer");
    f.program(12, "/opt/Viewer.app/Contents/MacOS/Helper");
    f.connect(10, "tool", {"1.2.3.4"});
    f.connect(11, "Viewer", {"5.6.7.8"});
    f.connect(12, "Helper", {"5.6.7.8"});
    f.connect(13, "ghost", {"9.9.9.9"});  // no executable
    auto model = f.make();
    auto& store = model->security();
    EXPECT_FALSE(store.networkUpdated());

    run(store.refreshNetwork());
    // Four processes give three entries: the tool, the Viewer app with its helper, and the ghost.
    ASSERT_EQ(store.networkApps().size(), 3u);
    EXPECT_EQ(f.signing->inspected, 2);  // the tool and the one app bundle
    // The ghost has no path to key a signature by, so it adds nothing to the cache.
    EXPECT_EQ(store.signatureCache().size(), 2u);
    EXPECT_EQ(store.networkUpdated(), f.clock.now());
    std::vector<AppNetwork> first = store.networkApps();
    for (const AppNetwork& entry : first) {
        // An empty signature means nothing could be inspected, which is not the same as a program
        // found to be unsigned. needsALook relies on the difference and doesn't flag the ghost.
        if (entry.name == "ghost") EXPECT_FALSE(entry.signature);
        else EXPECT_EQ(entry.signature, SignatureKind::unsignedCode()) << entry.name;
    }
    EXPECT_FALSE(needsALook(*std::ranges::find(first, "ghost", &AppNetwork::name), ""));

    // Without moving the clock, the time check below would pass even if the second refresh never
    // published a new time.
    f.clock.advance(std::chrono::seconds(3));
    run(store.refreshNetwork());
    // The count runs over both refreshes, so a total still at 2 means that the second one took
    // both kinds from the cache.
    EXPECT_EQ(f.signing->inspected, 2);
    EXPECT_EQ(store.networkApps(), first);
    EXPECT_EQ(store.networkUpdated(), f.clock.now());
    // Host names are off (never set): nothing looked up.
    EXPECT_TRUE(f.askedHosts().empty());
    EXPECT_TRUE(store.hostNames().empty());
}

TEST(NetworkRefresh, FiftyNewHostsAreLookedUpFortyThenTenAndANamelessHostIsStoredUnderItselfOnce) {
    NetworkFixture f;
    std::vector<std::string> hosts;
    for (int i = 0; i < 50; ++i) hosts.push_back("10.1.0." + std::to_string(i));
    f.connect(20, "many", hosts);
    f.connect(21, "six", {"::1", "10.1.0.0"});  // remoteHost gives IPv6 without brackets
    f.names = {{"::1", "localhost6"}, {"10.1.0.7", "seven.example"}};
    auto model = f.make();
    auto& store = model->security();
    run(store.refreshNetwork());

    // Called directly, the lookup runs although the preference is off; the preference matters to
    // the refresh.
    run(store.resolveHosts());
    EXPECT_EQ(store.hostNames().size(), 40u);
    EXPECT_EQ(f.askedHosts().size(), 40u);
    // The second call takes what is left, 51 - 40 = 11, which is under the limit of 40.
    run(store.resolveHosts());
    EXPECT_EQ(store.hostNames().size(), 51u);
    EXPECT_EQ(f.askedHosts().size(), 51u);
    EXPECT_EQ(store.hostNames().at("::1"), "localhost6");
    EXPECT_EQ(store.hostNames().at("10.1.0.7"), "seven.example");
    // Storing the address as its own name marks the host as done. Left out of the map, it would
    // look new and be asked again on each call.
    EXPECT_EQ(store.hostNames().at("10.1.0.8"), "10.1.0.8");

    // Each host once, and never again; turning the names on resolves within
    // the refresh and finds nothing new to ask.
    run(store.resolveHosts());
    // Written straight to the defaults and not through the store's setter, to show that the store
    // reads the preference from there.
    f.defaults.setString("Kelvo.Network.ShowHostNames", "true");
    EXPECT_TRUE(store.showsHostNames());
    run(store.refreshNetwork());
    std::vector<std::string> asked = f.askedHosts();
    EXPECT_EQ(asked.size(), 51u);
    // Sorting puts equal hosts side by side, so adjacent_find reaching the end proves that none
    // was asked twice.
    std::ranges::sort(asked);
    EXPECT_EQ(std::ranges::adjacent_find(asked), asked.end());
}

TEST(NetworkRefresh, TheHostNamesPreferenceResolvesWithinTheRefreshAndEachNameIsItsOwnChange) {
    NetworkFixture f;
    f.connect(30, "two", {"10.2.0.1", "10.2.0.2"});
    f.names = {{"10.2.0.1", "one.example"}};
    auto model = f.make();
    auto& store = model->security();
    // Set before the first refresh, so that one refresh has to both read the sockets and resolve
    // their hosts.
    store.setShowsHostNames(true);
    EXPECT_EQ(f.defaults.string("Kelvo.Network.ShowHostNames"), "true");
    // Taken after the setter has run, so the difference below counts the refresh alone.
    int before = model->registrar().notifications("hostNames");
    run(store.refreshNetwork());
    // Two hosts, two notifications: names are published one at a time, and the host without a name
    // counts as well.
    EXPECT_EQ(model->registrar().notifications("hostNames") - before, 2);
    EXPECT_EQ(store.hostNames(), (std::map<std::string, std::string>{{"10.2.0.1", "one.example"}, {"10.2.0.2", "10.2.0.2"}}));
    // Turning them off stores false and keeps the names.
    store.setShowsHostNames(false);
    EXPECT_EQ(f.defaults.string("Kelvo.Network.ShowHostNames"), "false");
    EXPECT_FALSE(store.showsHostNames());
    EXPECT_EQ(store.hostNames().size(), 2u);
}

// Calls the real lookup and not the fixture's scripted one. Only a bare numeric address is
// accepted: a name, an empty string or a bracketed address gives nullopt. The first check needs a
// system resolver that knows loopback as localhost.
TEST(ReverseLookup, FindsLoopbackByNameAndNeverTurnsANameIntoAQuery) {
    EXPECT_EQ(reverseLookup("127.0.0.1"), "localhost");
    EXPECT_EQ(reverseLookup("localhost"), std::nullopt);
    EXPECT_EQ(reverseLookup("example.invalid"), std::nullopt);
    EXPECT_EQ(reverseLookup(""), std::nullopt);
    EXPECT_EQ(reverseLookup("[127.0.0.1]"), std::nullopt);
}

TEST(NeedsALook, FollowsTheRulesInOrderThenTheSignatureKind) {
    const NetConnection out{"TCP", "10.0.0.2:50000", "1.2.3.4:443", "ESTABLISHED"};
    // A missing remote end is what sets a listener apart from a connection, and the UDP socket
    // below has no state either.
    const NetConnection loopbackListener{"TCP", "127.0.0.1:8080", std::nullopt, "LISTEN"};
    const NetConnection udp{"UDP", "*:5353", std::nullopt, std::nullopt};
    // Builds an entry that is neither a system service nor Kelvo itself, so each check below
    // changes one condition at a time.
    auto entry = [](std::optional<SignatureKind> kind, std::vector<NetConnection> connections) {
        AppNetwork e;
        e.name = "Tool";
        e.executable = "/home/me/bin/tool";
        e.signature = std::move(kind);
        e.connections = std::move(connections);
        return e;
    };
    const std::string own = "/opt/Kelvo.app";

    EXPECT_TRUE(needsALook(entry(SignatureKind::adHoc(), {out}), own));
    EXPECT_FALSE(needsALook(entry(std::nullopt, {out}), own));
    AppNetwork system = entry(SignatureKind::unsignedCode(), {out});
    // The system flag wins over the signature: the same unsigned entry with an open connection
    // would otherwise be flagged.
    system.isSystem = true;
    EXPECT_FALSE(needsALook(system, own));
    EXPECT_FALSE(needsALook(entry(SignatureKind::adHoc(), {}), own));
    // A UDP socket without a remote end or a state doesn't count as activity, so this ad hoc
    // program stays unflagged, just as with no connections at all.
    EXPECT_FALSE(needsALook(entry(SignatureKind::adHoc(), {udp}), own));
    // A listener counts even when it is bound to loopback, although listeningApps leaves such an
    // entry out of its list.
    EXPECT_TRUE(needsALook(entry(SignatureKind::developerID("T", "Maker", false), {loopbackListener}), own));
    AppNetwork self = entry(SignatureKind::unsignedCode(), {out});
    // Kelvo's own bundle is recognised by its path, which again wins over an unsigned signature.
    self.appPath = own;
    EXPECT_FALSE(needsALook(self, own));

    struct Case {
        SignatureKind kind;
        bool flagged;
    };
    // Every case has the same outgoing connection, so the kind alone decides. The two Developer ID
    // rows differ only in the last argument, and a program that is missing is flagged while one
    // that can't be read is not.
    for (const Case& c : std::vector<Case>{
             {SignatureKind::appStore("T"), false},
             {SignatureKind::developerID("T", "Maker", true), false},
             {SignatureKind::developerID("T", "Maker", false), true},
             {SignatureKind::otherCertificate("T", "Maker"), true},
             {SignatureKind::broken("modified"), true},
             {SignatureKind::apple(), false},
             {SignatureKind::adHoc(), true},
             {SignatureKind::unsignedCode(), true},
             {SignatureKind::missing(), true},
             {SignatureKind::unreadable(), false},
         })
        EXPECT_EQ(needsALook(entry(c.kind, {out}), own), c.flagged) << security::caseName(c.kind.kind);
}

}  // namespace
}  // namespace kelvo::app
