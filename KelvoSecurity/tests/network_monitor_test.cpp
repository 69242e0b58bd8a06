/*
 * These tests check how socket owners and byte counts become one network entry per app. Made-up
 * connections and process facts pin the address rules, the grouping, the naming and the system
 * mark. The last test opens real sockets and finds them again through the Linux facts. The
 * snapshot tests fill the facts first, then replace the process lookups of the environment built
 * on them, and only then take the snapshot.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "KelvoSecurity/network_monitor.h"
#include "fake_environment.h"
#include "platform/security/process_facts.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

using namespace testing;

// No remote and no state are passed as std::nullopt, not as empty strings, because the derived
// properties tell absent from present.
NetConnection tcp(std::string local, std::optional<std::string> remote, std::optional<std::string> state) {
    return {"TCP", std::move(local), std::move(remote), std::move(state)};
}

TEST(NetConnectionTest, DerivedProperties) {
    EXPECT_TRUE(tcp("*:22", std::nullopt, "LISTEN").listensBeyondThisMac());
    EXPECT_TRUE(tcp("192.168.1.2:22", std::nullopt, "LISTEN").listensBeyondThisMac());
    EXPECT_FALSE(tcp("127.0.0.1:22", std::nullopt, "LISTEN").listensBeyondThisMac());
    EXPECT_FALSE(tcp("[::1]:22", std::nullopt, "LISTEN").listensBeyondThisMac());
    // The wildcard address alone is not enough: the same "*:22" stops counting as a listener once
    // its state is not LISTEN.
    EXPECT_FALSE(tcp("*:22", "1.2.3.4:5", "ESTABLISHED").listensBeyondThisMac());
    EXPECT_EQ(tcp("a", std::nullopt, std::nullopt).remoteHost(), std::nullopt);
    // The brackets and the port both go: "[fe80::1]:443" gives "fe80::1", although the address
    // itself contains colons.
    EXPECT_EQ(tcp("a", "[fe80::1]:443", std::nullopt).remoteHost(), "fe80::1");
    EXPECT_EQ(tcp("a", "10.0.0.1:53", std::nullopt).remoteHost(), "10.0.0.1");
    // A bare "::" names no host, so the answer is nothing at all, not an empty string or a lone
    // colon.
    EXPECT_EQ(tcp("a", "::", std::nullopt).remoteHost(), std::nullopt);

    AppNetwork entry;
    entry.name = "Process 5";
    // Two connections go to h1 on different ports, and the host must be listed once. h2 is only in
    // CLOSE_WAIT and the listener has no remote, so neither adds a host.
    entry.connections = {tcp("a:1", "h1:443", "ESTABLISHED"), tcp("a:2", "h1:80", "ESTABLISHED"),
                         tcp("*:9", std::nullopt, "LISTEN"), tcp("a:3", "h2:1", "CLOSE_WAIT")};
    EXPECT_EQ(entry.remoteHosts(), std::vector<std::string>{"h1"});
    EXPECT_EQ(entry.listening().size(), 1u);
    // The id takes the most stable thing known: the app path, else the executable, else the name
    // behind a "name:" prefix. The steps below add one field at a time, and each new field must
    // take over from the one before.
    EXPECT_EQ(entry.id(), "name:Process 5");
    entry.executable = "/bin/x";
    EXPECT_EQ(entry.id(), "/bin/x");
    entry.appPath = "/Applications/X.app";
    EXPECT_EQ(entry.id(), "/Applications/X.app");
}

TEST(NetworkSnapshot, GroupsByAppAndMarksSystemProcesses) {
    kelvo::testing::ScratchDir dir;
    auto facts = std::make_shared<FakeFacts>();
    auto listening = [](std::string local) { return std::vector{tcp(std::move(local), std::nullopt, "LISTEN")}; };
    // Five processes own sockets, but 10 and 11 belong to one app, and 14 gets no executable
    // below.
    facts->sockets = {
        {10, "Outer", listening("*:1")},
        {11, "Helper", {tcp("1.1.1.1:2", "2.2.2.2:3", "ESTABLISHED")}},
        {12, "sshd", listening("*:22")},
        {13, "daemon", listening("*:5")},
        {14, "nobody-knows", listening("*:6")},
    };
    // Process 15 has bytes but no socket and must still get an entry. Process 16 has neither bytes
    // nor a socket and must get none.
    facts->traffic = {{10, 100, 0}, {11, 50, 50}, {15, 7, 0}, {16, 0, 0}};
    auto env = fakeEnvironment(dir.str(), facts, std::make_shared<FakeSigningBackend>());
    env.processes.executable = [](std::int32_t pid) -> std::optional<std::string> {
        // Process 11 runs from Inner.app, which lies inside Outer.app. The outermost bundle
        // decides the app, so it joins process 10.
        switch (pid) {
            case 10: return "/opt/Outer.app/Contents/MacOS/Outer";
            case 11: return "/opt/Outer.app/Contents/Frameworks/Inner.app/Contents/MacOS/Helper";
            case 12: return "/usr/sbin/sshd";
            case 13: return "/usr/bin/daemon";
            case 15: return "/usr/local/bin/fetch";
            default: return std::nullopt;
        }
    };
    // Only process 13 runs as a daemon account. The rest have uid 0, which alone must not mark an
    // entry as system: Outer and fetch have it too and are expected not to be.
    env.processes.realUid = [](std::int32_t pid) -> std::optional<std::uint32_t> { return pid == 13 ? 101 : 0; };

    auto entries = NetworkMonitor::snapshot(env);
    // Outer (10 and 11 together), sshd, daemon, nobody-knows and fetch make five; 16 is dropped.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].name, "Outer");
    EXPECT_EQ(entries[0].appPath, "/opt/Outer.app");
    // The order of the pids within an entry is not promised, so a copy is sorted before comparing.
    auto pids = entries[0].pids;
    std::ranges::sort(pids);
    EXPECT_EQ(pids, (std::vector<std::int32_t>{10, 11}));
    // Both processes count towards the app: 100 + 0 from process 10 and 50 + 50 from process 11.
    EXPECT_EQ(entries[0].bytesIn + entries[0].bytesOut, 200u);
    EXPECT_FALSE(entries[0].isSystem);
    // The entries with traffic lead, 200 bytes before 7. The other three have none, so they are
    // looked up by name below and not by position.
    EXPECT_EQ(entries[1].name, "fetch");
    EXPECT_TRUE(entries[1].connections.empty());
    EXPECT_FALSE(entries[1].isSystem);  // /usr/local/bin is the person's, not the system's

    // The name must be among the entries, since the result of the search is dereferenced directly.
    auto byName = [&](const std::string& name) { return *std::ranges::find(entries, name, &AppNetwork::name); };
    EXPECT_TRUE(byName("sshd").isSystem);
    EXPECT_TRUE(byName("daemon").isSystem);  // a daemon account
    AppNetwork unknown = byName("nobody-knows");
    EXPECT_TRUE(unknown.isSystem);
    EXPECT_EQ(unknown.id(), "name:nobody-knows");
}

// A program is named after its executable: the process name is cut to 15
// characters ("Isolated Web Co") or set by the program itself. Without a
// readable executable the process name is all there is.
TEST(NetworkSnapshot, NamesAProgramAfterItsExecutable) {
    kelvo::testing::ScratchDir dir;
    auto facts = std::make_shared<FakeFacts>();
    auto established = [] { return std::vector{tcp("1.1.1.1:2", "2.2.2.2:3", "ESTABLISHED")}; };
    facts->sockets = {
        {20, "syncthing-inoti", established()},
        {21, "Isolated Web Co", established()},
        {22, "someone-elses", established()},
    };
    auto env = fakeEnvironment(dir.str(), facts, std::make_shared<FakeSigningBackend>());
    env.processes.executable = [](std::int32_t pid) -> std::optional<std::string> {
        switch (pid) {
            case 20: return "/home/ann/.local/bin/syncthing-inotify-watcher";
            case 21: return "/usr/lib/firefox-esr/firefox-esr";
            default: return std::nullopt;
        }
    };
    env.processes.realUid = [](std::int32_t) -> std::optional<std::uint32_t> { return 1000; };
    std::vector<std::string> names;
    // With no traffic given, nothing ranks the three entries, so their names are sorted before
    // comparing.
    for (const AppNetwork& entry : NetworkMonitor::snapshot(env)) names.push_back(entry.name);
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"firefox-esr", "someone-elses", "syncthing-inotify-watcher"}));
}

// Sockets this test process holds: a listener on every interface with one
// loopback connection to it, and a connected UDP socket.
struct LiveSockets {
    int listener = -1, client = -1, served = -1, udp = -1;
    std::uint16_t port = 0;
    LiveSockets() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address means every interface and port 0, which lets the kernel pick a free
        // port, so parallel runs do not collide.
        sockaddr_in any{};
        any.sin_family = AF_INET;
        ::bind(listener, reinterpret_cast<sockaddr*>(&any), sizeof any);
        ::listen(listener, 4);
        // This call overwrites the address with the bound one. Its port is already in network
        // order, so it is converted for `port` but copied unchanged into the loopback address.
        socklen_t length = sizeof any;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&any), &length);
        port = ntohs(any.sin_port);
        sockaddr_in loop{};
        loop.sin_family = AF_INET;
        loop.sin_port = any.sin_port;
        loop.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The kernel completes the connection through the listener's backlog, so connecting before
        // accepting does not block this single thread.
        client = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(client, reinterpret_cast<sockaddr*>(&loop), sizeof loop);
        served = ::accept(listener, nullptr, nullptr);
        // Connecting a UDP socket sends nothing and needs no receiver; it only fixes the peer,
        // which gives the socket a remote address to report.
        udp = ::socket(AF_INET, SOCK_DGRAM, 0);
        ::connect(udp, reinterpret_cast<sockaddr*>(&loop), sizeof loop);
    }
    ~LiveSockets() {
        for (int fd : {listener, client, served, udp}) ::close(fd);
    }
};

TEST(NetworkLive, LinuxFactsSeeThisProcess) {
    LiveSockets sockets;
    // The accepted socket comes last in the TCP chain: it exists only if listening and connecting
    // both worked.
    ASSERT_GE(sockets.served, 0);
    ::send(sockets.client, "hello", 5, 0);
    // Waiting for the bytes on the other end ensures that they have been delivered before the
    // kernel's counters are read.
    char buffer[8];
    ::recv(sockets.served, buffer, sizeof buffer, 0);

    kelvo::testing::ScratchDir dir;
    auto env = fakeEnvironment(dir.str(), std::make_shared<FakeFacts>(), std::make_shared<FakeSigningBackend>());
    // The fake environment stays for everything else; only the network facts and the two process
    // lookups are swapped for the real ones.
    env.network = linuxNetworkFacts({});
    env.processes.executable = [](std::int32_t pid) { return platform::process_executable(pid); };
    env.processes.realUid = [](std::int32_t pid) -> std::optional<std::uint32_t> { return platform::process_real_uid(pid); };

    const std::string port = std::to_string(sockets.port);
    auto processes = env.network.sockets();
    auto process = std::ranges::find(processes, ::getpid(), &ProcessSockets::pid);
    ASSERT_NE(process, processes.end());
    const auto& mine = process->connections;
    auto has = [&](const NetConnection& c) { return std::ranges::find(mine, c) != mine.end(); };
    EXPECT_TRUE(has(tcp("*:" + port, std::nullopt, "LISTEN")));
    // The client end has the port in its remote address and the accepted end has it in its local
    // one. This process holds both ends, so one connection counts twice.
    auto established = std::ranges::count_if(mine, [&](const NetConnection& c) {
        return c.state == "ESTABLISHED" && (c.local.ends_with(":" + port) || c.remote->ends_with(":" + port));
    });
    EXPECT_EQ(established, 2);
    EXPECT_TRUE(std::ranges::any_of(mine, [&](const NetConnection& c) {
        return c.proto == "UDP" && c.remote == "127.0.0.1:" + port && !c.state;
    }));

    auto snapshot = NetworkMonitor::snapshot(env);
    // The entry is found by pid, because its name depends on how the test program is called.
    auto entry = std::ranges::find_if(snapshot, [](const AppNetwork& e) {
        return std::ranges::find(e.pids, ::getpid()) != e.pids.end();
    });
    ASSERT_NE(entry, snapshot.end());
    EXPECT_FALSE(entry->isSystem);
    EXPECT_EQ(entry->listening().size(), 1u);
    // The "hello" the test sent, counted by the kernel.
    EXPECT_GT(entry->bytesIn + entry->bytesOut, 0u);
}

}  // namespace
}  // namespace kelvo::security
