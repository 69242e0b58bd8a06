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

NetConnection tcp(std::string local, std::optional<std::string> remote, std::optional<std::string> state) {
    return {"TCP", std::move(local), std::move(remote), std::move(state)};
}

TEST(ParseLsof, SocketsPerProcess) {
    const std::string output =
        "p100\ncserver\n"
        "f3\nPTCP\nn*:8080\nTST=LISTEN\nTQR=0\nTQS=0\n"
        "f4\nPTCP\nn10.0.0.2:8080->10.0.0.9:5000\nTST=ESTABLISHED\nTQR=0\n"
        "f5\nPTCP\nn10.0.0.2:8080->10.0.0.9:5000\nTST=ESTABLISHED\n"  // the same socket behind a second descriptor
        "f6\nPUDP\nn*:5353\n"                                          // unconnected UDP: dropped
        "f7\nPUDP\nn10.0.0.2:4000->8.8.8.8:53\n"                         // connected UDP: kept, no state
        "p200\ncidle\nf3\nPUDP\nn*:68\n"                                 // nothing kept: no entry
        "p300\ncclient\nf9\nPTCP\nn[::1]:6000->[::1]:8080\nTST=SYN_SENT\n"
        "pjunk\ncghost\nf3\nPTCP\nn1.1.1.1:1->2.2.2.2:2\nTST=ESTABLISHED\n";  // process id 0: nothing recorded
    auto table = NetworkMonitor::parseLsof(output);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[100].command, "server");
    EXPECT_EQ(table[100].conns, (std::vector<NetConnection>{
                                    tcp("*:8080", std::nullopt, "LISTEN"),
                                    tcp("10.0.0.2:8080", "10.0.0.9:5000", "ESTABLISHED"),
                                    {"UDP", "10.0.0.2:4000", "8.8.8.8:53", std::nullopt},
                                }));
    EXPECT_EQ(table[300].conns, std::vector<NetConnection>{tcp("[::1]:6000", "[::1]:8080", "SYN_SENT")});
}

TEST(ParseLsof, WithoutDescriptorLinesOnlyTheLastSocketSurvives) {
    // Why the arguments ask for "f": without it nothing separates a
    // process's sockets and the listening one is lost.
    EXPECT_EQ(NetworkMonitor::lsofArguments().back(), "pcfPnT");
    auto table = NetworkMonitor::parseLsof("p1\ncd\nPTCP\nn*:80\nTST=LISTEN\nPTCP\nn1.2.3.4:80->5.6.7.8:9\nTST=ESTABLISHED\n");
    EXPECT_EQ(table[1].conns, std::vector<NetConnection>{tcp("1.2.3.4:80", "5.6.7.8:9", "ESTABLISHED")});
}

TEST(ParseNettop, LabelsAndCounts) {
    EXPECT_TRUE(NetworkMonitor::parseNettop("time,bytes_in,bytes_out\n").empty());
    auto table = NetworkMonitor::parseNettop(
        "header\ncom.app.Helper.42,100,200\nplain.7,,\nnodot,1,2\nshort.9,5\nbad.x1,1,1\nplain.7,3,x\n");
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table[42], (std::pair<std::uint64_t, std::uint64_t>{100, 200}));
    EXPECT_EQ(table[7], (std::pair<std::uint64_t, std::uint64_t>{3, 0}));
}

TEST(NetConnectionTest, DerivedProperties) {
    EXPECT_TRUE(tcp("*:22", std::nullopt, "LISTEN").listensBeyondThisMac());
    EXPECT_TRUE(tcp("192.168.1.2:22", std::nullopt, "LISTEN").listensBeyondThisMac());
    EXPECT_FALSE(tcp("127.0.0.1:22", std::nullopt, "LISTEN").listensBeyondThisMac());
    EXPECT_FALSE(tcp("[::1]:22", std::nullopt, "LISTEN").listensBeyondThisMac());
    EXPECT_FALSE(tcp("*:22", "1.2.3.4:5", "ESTABLISHED").listensBeyondThisMac());
    EXPECT_EQ(tcp("a", std::nullopt, std::nullopt).remoteHost(), std::nullopt);
    EXPECT_EQ(tcp("a", "[fe80::1]:443", std::nullopt).remoteHost(), "fe80::1");
    EXPECT_EQ(tcp("a", "10.0.0.1:53", std::nullopt).remoteHost(), "10.0.0.1");
    EXPECT_EQ(tcp("a", "::", std::nullopt).remoteHost(), std::nullopt);

    AppNetwork entry;
    entry.name = "Process 5";
    entry.connections = {tcp("a:1", "h1:443", "ESTABLISHED"), tcp("a:2", "h1:80", "ESTABLISHED"),
                         tcp("*:9", std::nullopt, "LISTEN"), tcp("a:3", "h2:1", "CLOSE_WAIT")};
    EXPECT_EQ(entry.remoteHosts(), std::vector<std::string>{"h1"});
    EXPECT_EQ(entry.listening().size(), 1u);
    EXPECT_EQ(entry.id(), "name:Process 5");
    entry.executable = "/bin/x";
    EXPECT_EQ(entry.id(), "/bin/x");
    entry.appPath = "/Applications/X.app";
    EXPECT_EQ(entry.id(), "/Applications/X.app");
}

TEST(NetworkSnapshot, GroupsByAppAndMarksSystemProcesses) {
    kelvo::testing::ScratchDir dir;
    auto tools = std::make_shared<FakeTools>();
    tools->answers["/usr/sbin/lsof"] = {0,
        "p10\ncOuter\nf1\nPTCP\nn*:1\nTST=LISTEN\n"
        "p11\ncHelper\nf1\nPTCP\nn1.1.1.1:2->2.2.2.2:3\nTST=ESTABLISHED\n"
        "p12\ncsshd\nf1\nPTCP\nn*:22\nTST=LISTEN\n"
        "p13\ncdaemon\nf1\nPTCP\nn*:5\nTST=LISTEN\n"
        "p14\ncnobody-knows\nf1\nPTCP\nn*:6\nTST=LISTEN\n"};
    tools->answers["/usr/bin/nettop"] = {0, "h\nOuter.10,100,0\nHelper.11,50,50\ntraffic.15,7,0\nidle.16,0,0\n"};
    auto env = fakeEnvironment(dir.str(), tools, std::make_shared<FakeSigningBackend>());
    env.processes.executable = [](std::int32_t pid) -> std::optional<std::string> {
        switch (pid) {
            case 10: return "/opt/Outer.app/Contents/MacOS/Outer";
            case 11: return "/opt/Outer.app/Contents/Frameworks/Inner.app/Contents/MacOS/Helper";
            case 12: return "/usr/sbin/sshd";
            case 13: return "/usr/bin/daemon";
            case 15: return "/usr/local/bin/fetch";
            default: return std::nullopt;
        }
    };
    env.processes.realUid = [](std::int32_t pid) -> std::optional<std::uint32_t> { return pid == 13 ? 101 : 0; };

    auto entries = NetworkMonitor::snapshot(env);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].name, "Outer");
    EXPECT_EQ(entries[0].appPath, "/opt/Outer.app");
    auto pids = entries[0].pids;
    std::ranges::sort(pids);
    EXPECT_EQ(pids, (std::vector<std::int32_t>{10, 11}));
    EXPECT_EQ(entries[0].bytesIn + entries[0].bytesOut, 200u);
    EXPECT_FALSE(entries[0].isSystem);
    EXPECT_EQ(entries[1].name, "fetch");
    EXPECT_TRUE(entries[1].connections.empty());
    EXPECT_FALSE(entries[1].isSystem);  // /usr/local/bin is the person's, not the system's

    auto byName = [&](const std::string& name) { return *std::ranges::find(entries, name, &AppNetwork::name); };
    EXPECT_TRUE(byName("sshd").isSystem);
    EXPECT_TRUE(byName("daemon").isSystem);  // a daemon account
    AppNetwork unknown = byName("nobody-knows");
    EXPECT_TRUE(unknown.isSystem);
    EXPECT_EQ(unknown.id(), "name:nobody-knows");
    EXPECT_EQ(tools->calls.front(), "/usr/sbin/lsof -nP -iTCP -iUDP -F pcfPnT");
}

// Sockets this test process holds: a listener on every interface with one
// loopback connection to it, and a connected UDP socket.
struct LiveSockets {
    int listener = -1, client = -1, served = -1, udp = -1;
    std::uint16_t port = 0;
    LiveSockets() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        ::bind(listener, reinterpret_cast<sockaddr*>(&any), sizeof any);
        ::listen(listener, 4);
        socklen_t length = sizeof any;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&any), &length);
        port = ntohs(any.sin_port);
        sockaddr_in loop{};
        loop.sin_family = AF_INET;
        loop.sin_port = any.sin_port;
        loop.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        client = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(client, reinterpret_cast<sockaddr*>(&loop), sizeof loop);
        served = ::accept(listener, nullptr, nullptr);
        udp = ::socket(AF_INET, SOCK_DGRAM, 0);
        ::connect(udp, reinterpret_cast<sockaddr*>(&loop), sizeof loop);
    }
    ~LiveSockets() {
        for (int fd : {listener, client, served, udp}) ::close(fd);
    }
};

TEST(NetworkLive, LsofAndSsSeeThisProcess) {
    if (::access("/usr/bin/lsof", X_OK) != 0) GTEST_SKIP() << "lsof is not installed";
    LiveSockets sockets;
    ASSERT_GE(sockets.served, 0);
    ::send(sockets.client, "hello", 5, 0);
    char buffer[8];
    ::recv(sockets.served, buffer, sizeof buffer, 0);

    kelvo::testing::ScratchDir dir;
    auto env = fakeEnvironment(dir.str(), std::make_shared<FakeTools>(), std::make_shared<FakeSigningBackend>());
    env.tools = linuxToolRunner("");
    env.processes.executable = [](std::int32_t pid) { return platform::process_executable(pid); };
    env.processes.realUid = [](std::int32_t pid) -> std::optional<std::uint32_t> { return platform::process_real_uid(pid); };

    const std::string port = std::to_string(sockets.port);
    auto lsof = env.tools("/usr/sbin/lsof", NetworkMonitor::lsofArguments(), 10);
    ASSERT_TRUE(lsof);
    auto table = NetworkMonitor::parseLsof(lsof->output);
    ASSERT_TRUE(table.contains(::getpid()));
    const auto& mine = table[::getpid()].conns;
    auto has = [&](const NetConnection& c) { return std::ranges::find(mine, c) != mine.end(); };
    EXPECT_TRUE(has(tcp("*:" + port, std::nullopt, "LISTEN")));
    auto established = std::ranges::count_if(mine, [&](const NetConnection& c) {
        return c.state == "ESTABLISHED" && (c.local.ends_with(":" + port) || c.remote->ends_with(":" + port));
    });
    EXPECT_EQ(established, 2);
    EXPECT_TRUE(std::ranges::any_of(mine, [&](const NetConnection& c) {
        return c.proto == "UDP" && c.remote == "127.0.0.1:" + port && !c.state;
    }));

    auto snapshot = NetworkMonitor::snapshot(env);
    auto entry = std::ranges::find_if(snapshot, [](const AppNetwork& e) {
        return std::ranges::find(e.pids, ::getpid()) != e.pids.end();
    });
    ASSERT_NE(entry, snapshot.end());
    EXPECT_FALSE(entry->isSystem);
    EXPECT_EQ(entry->listening().size(), 1u);
    if (::access("/usr/bin/ss", X_OK) == 0 || ::access("/bin/ss", X_OK) == 0) {
        EXPECT_GT(entry->bytesIn + entry->bytesOut, 0u);
    }
}

}  // namespace
}  // namespace kelvo::security
