// The sockets read from /proc: the socket tables' text, the join to a
// fixture tree's descriptors, this process's own sockets, and lsof's view of
// them on this machine.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/security/held_sockets.h"
#include "platform/security/lsof_sockets.h"
#include "platform/security/proc_sockets.h"
#include "platform/security/tcp_counters.h"
#include "test-support/loopback_pair.h"
#include "test-support/scratch_dir.h"

namespace kelvo::platform {

// googletest finds PrintTo by argument-dependent lookup, so both overloads stand in the types' own
// namespace; inside the unnamed one below they would not be found.
void PrintTo(const SocketRecord& s, std::ostream* out) {
    *out << s.proto << " " << s.local << " -> " << s.remote.value_or("none") << " " << s.state.value_or("none");
}
// The command goes through PrintToString, which quotes it and escapes control bytes, so that names
// differing in an invisible byte can be told apart in a failure message.
void PrintTo(const ProcessSockets& p, std::ostream* out) {
    *out << p.pid << " " << ::testing::PrintToString(p.command) << ":";
    for (const SocketRecord& s : p.sockets) {
        *out << "\n  ";
        PrintTo(s, out);
    }
}

namespace {

namespace fs = std::filesystem;
using kelvo::testing::write_file;

// The parser has to pass over this first line. It has twelve words where a row has ten, because
// tx_queue with rx_queue, and tr with tm->when, are joined by colons in the rows.
constexpr const char* kTableHeading =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";

// Builds one line of a /proc/net table. Addresses are hex as the kernel writes them, state is two
// hex digits and inode is decimal, the tenth word; the other columns are filler.
std::string row(const std::string& local, const std::string& remote, const std::string& state, const std::string& inode) {
    return "   0: " + local + " " + remote + " " + state +
           " 00000000:00000000 00:00000000 00000000  1000        0 " + inode + " 1 0000000023a7423c 100 0 0 10 0\n";
}

// An absent remote stands for a listener, which has no peer.
SocketRecord tcp(std::string local, std::optional<std::string> remote, std::string state) {
    return {"TCP", std::move(local), std::move(remote), std::move(state)};
}
// The state stays empty, since a UDP record is expected without one even when its row says 01.
SocketRecord udp(std::string local, std::string remote) { return {"UDP", std::move(local), std::move(remote), {}}; }

TEST(ProcNetTable, OneRowEach) {
    // The fixture's hex is this machine's byte order per 32-bit word.
    if constexpr (std::endian::native != std::endian::little) GTEST_SKIP() << "fixture words are little-endian";
    constexpr const char* kZero4 = "00000000:0000";
    constexpr const char* kZero6 = "00000000000000000000000000000000:0000";
    // One row and what it should become; an empty socket means that the row must yield nothing.
    struct Case {
        const char* what;
        std::string proto, local, remote, state;
        std::optional<SocketRecord> socket;
    };
    // For IPv6 the swap is done within each of four words, whose order stays: B80D0120 starts the
    // address with 2001:db8. An IPv4-mapped address has FFFF0000 as its third word and is expected
    // in plain IPv4 form. State 0D is 13, past the named ones, so the number goes into the text.
    // The last address has seven digits, neither IPv4's 8 nor IPv6's 32.
    const Case cases[] = {
        {"loopback listener", "TCP", "0100007F:8321", kZero4, "0A", tcp("127.0.0.1:33569", {}, "LISTEN")},
        {"any-address listener", "TCP", "00000000:0050", kZero4, "0A", tcp("*:80", {}, "LISTEN")},
        {"byte order within the word", "TCP", "1401A8C0:01BB", "0200000A:C350", "01",
         tcp("192.168.1.20:443", "10.0.0.2:50000", "ESTABLISHED")},
        {"peer gone", "TCP", "0100007F:8C24", "0100007F:8321", "08",
         tcp("127.0.0.1:35876", "127.0.0.1:33569", "CLOSE_WAIT")},
        {"half closed", "TCP", "0100007F:8C30", "0100007F:8321", "05",
         tcp("127.0.0.1:35888", "127.0.0.1:33569", "FIN_WAIT2")},
        {"connecting", "TCP", "0100007F:8C30", "0200000A:0050", "02", tcp("127.0.0.1:35888", "10.0.0.2:80", "SYN_SENT")},
        {"a state lsof has no word for", "TCP", "0100007F:8C30", "0200000A:0050", "0D",
         tcp("127.0.0.1:35888", "10.0.0.2:80", "UNKNOWN_TCP_STATE_13")},
        {"bound, neither listening nor connected", "TCP", "0100007F:8C30", kZero4, "07", std::nullopt},
        {"IPv6 loopback", "TCP", "00000000000000000000000001000000:8DE7", kZero6, "0A", tcp("[::1]:36327", {}, "LISTEN")},
        {"IPv6 any-address", "TCP", "00000000000000000000000000000000:919B", kZero6, "0A", tcp("*:37275", {}, "LISTEN")},
        {"IPv6 word order", "TCP", "B80D0120000000000000000005000000:01BB",
         "000080FE00000000FF020000E44D03FE:D431", "01",
         tcp("[2001:db8::5]:443", "[fe80::2ff:fe03:4de4]:54321", "ESTABLISHED")},
        {"IPv4-mapped IPv6", "TCP", "0000000000000000FFFF00000100007F:919B",
         "0000000000000000FFFF00000100007F:A11C", "01", tcp("127.0.0.1:37275", "127.0.0.1:41244", "ESTABLISHED")},
        {"connected UDP, no state", "UDP", "0100007F:C389", "0100007F:0009", "01", udp("127.0.0.1:50057", "127.0.0.1:9")},
        {"connected UDP over IPv4-mapped IPv6", "UDP", "0000000000000000FFFF00000100007F:9585",
         "0000000000000000FFFF00000100007F:0009", "01", udp("127.0.0.1:38277", "127.0.0.1:9")},
        {"unconnected UDP", "UDP", "00000000:C67A", kZero4, "07", std::nullopt},
        {"not hex", "TCP", "0100007G:8321", kZero4, "0A", std::nullopt},
        {"address of neither length", "TCP", "100007F:8321", kZero4, "0A", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string table = kTableHeading + row(c.local, c.remote, c.state, "4819180");
        auto sockets = sockets_from_net_table(table, c.proto);
        if (!c.socket) {
            EXPECT_TRUE(sockets.empty()) << c.what;
            continue;
        }
        // Asserted rather than expected, because the next line indexes the first element.
        ASSERT_EQ(sockets.size(), 1u) << c.what;
        EXPECT_EQ(sockets[0], (TableSocket{4819180, *c.socket})) << c.what;
    }
}

// Three rows go in and one comes out: the first has inode 0, and the last stops after its state,
// before any inode column. The row kept has peer port 0x8C19, which is 35865.
TEST(ProcNetTable, OnlySocketsADescriptorHolds) {
    if constexpr (std::endian::native != std::endian::little) GTEST_SKIP() << "fixture words are little-endian";
    // TIME_WAIT has no inode: no process holds it, lsof lists it under none.
    std::string table = std::string(kTableHeading) + row("0100007F:8321", "0100007F:8C18", "06", "0") +
                        row("0100007F:8321", "0100007F:8C19", "01", "77") + "   1: 0100007F:8321 00000000:0000 0A\n";
    EXPECT_EQ(sockets_from_net_table(table, "TCP"),
              (std::vector<TableSocket>{{77, tcp("127.0.0.1:33569", "127.0.0.1:35865", "ESTABLISHED")}}));
    // Without even a heading line the answer is still an empty list.
    EXPECT_TRUE(sockets_from_net_table("", "TCP").empty());
}

// Builds a small /proc by hand, with socket tables in net and processes as numbered folders, and
// checks which sockets end up under which process. The link between the two is the inode: a
// descriptor's link text socket:[111] matches the table row with inode 111.
TEST(ProcSockets, JoinedToEachProcessesDescriptors) {
    if constexpr (std::endian::native != std::endian::little) GTEST_SKIP() << "fixture words are little-endian";
    kelvo::testing::ScratchDir dir;
    const fs::path proc = dir / "proc";
    write_file(proc / "net/tcp", std::string(kTableHeading) + row("00000000:1F90", "00000000:0000", "0A", "111") +
                                     row("00000000:1F90", "00000000:0000", "0A", "333") +  // a second listener, same port
                                     row("0100007F:1F90", "0100007F:C350", "01", "222"));
    write_file(proc / "net/udp", std::string(kTableHeading) + row("00000000:0035", "00000000:0000", "07", "444"));
    // No tcp6 or udp6: a kernel without IPv6.
    auto holds = [&](const std::string& pid, const std::string& fd, const std::string& target) {
        // The links dangle on purpose: their text alone carries the inode, as with the real /proc,
        // and creating a link does not need its target. Creating a folder that already exists is
        // no error, so holds can be called repeatedly for one process.
        fs::create_directories(proc / pid / "fd");
        fs::create_symlink(target, proc / pid / "fd" / fd);
    };
    write_file(proc / "100/comm", "server\n");
    holds("100", "3", "socket:[111]");
    holds("100", "4", "socket:[111]");  // the same socket again
    holds("100", "5", "pipe:[9]");
    holds("100", "6", "socket:[333]");  // equal in every field: once
    holds("100", "7", "socket:[999]");  // not an internet socket
    // Descriptor 10 is expected after 3, so descriptors are ordered as numbers; in text order "10"
    // would come first and put the connection ahead of the listener.
    holds("100", "10", "socket:[222]");
    // The literal is split after \xff because a hex escape takes in all the hex digits that
    // follow, and the "e" of "er" is one.
    write_file(proc / "2000/comm", "w\to\x01r\x7fk\xff" "er\xc3\xa9\n");  // lsof escapes what is not printable
    holds("2000", "3", "socket:[111]");  // inherited: under both
    write_file(proc / "300/comm", "resolver\n");
    holds("300", "3", "socket:[444]");  // unconnected UDP only: no entry
    // Process 0 has a name and a socket that the table knows, yet is expected to be left out.
    write_file(proc / "0/comm", "kernel\n");
    holds("0", "3", "socket:[222]");
    holds("400", "3", "socket:[222]");  // no comm: it ended meanwhile
    // A folder whose name is not a number is no process and must be passed over.
    fs::create_directories(proc / "self");

    const SocketRecord listener = tcp("*:8080", {}, "LISTEN");
    // In the second name a tab becomes \t, byte 01 becomes ^A, and 7F and FF become \x7f and \xff,
    // while the valid UTF-8 letter at the end stays as it is. Processes whose sockets all drop out
    // do not appear at all.
    EXPECT_EQ(open_sockets(proc.string()),
              (std::vector<ProcessSockets>{
                  {100, "server", {listener, tcp("127.0.0.1:8080", "127.0.0.1:50000", "ESTABLISHED")}},
                  {2000, "w\\to^Ar\\x7fk\\xffer\xc3\xa9", {listener}},
              }));
    EXPECT_TRUE(open_sockets((dir / "nothing").string()).empty());
}

// This process holding loopback sockets: a listener on every address with a
// connection to it, a connection whose peer has closed and one it has half
// closed itself, and a connected UDP socket; IPv6 ones where the machine
// has IPv6, a dual-stack listener's IPv4 connection among them.
struct OwnSockets {
    // The descriptors to close at the end, in the order they were opened. The records in expected
    // are added in that same order, because the tests compare them with a list ordered by
    // descriptor; a new socket must be added to both at the same point.
    std::vector<int> fds;
    std::vector<SocketRecord> expected;

    // Writes an address in the form the records use: "*" for any address, brackets around IPv6,
    // and plain IPv4 for an IPv4-mapped address, whose last 4 of 16 bytes hold the IPv4 part.
    static std::string written(const sockaddr_storage& a) {
        char text[INET6_ADDRSTRLEN] = {};
        if (a.ss_family == AF_INET) {
            auto& in = reinterpret_cast<const sockaddr_in&>(a);
            if (in.sin_addr.s_addr == 0) return "*:" + std::to_string(ntohs(in.sin_port));
            ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
            return std::string(text) + ":" + std::to_string(ntohs(in.sin_port));
        }
        auto& in6 = reinterpret_cast<const sockaddr_in6&>(a);
        if (IN6_IS_ADDR_UNSPECIFIED(&in6.sin6_addr)) return "*:" + std::to_string(ntohs(in6.sin6_port));
        if (IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr)) {
            ::inet_ntop(AF_INET, in6.sin6_addr.s6_addr + 12, text, sizeof text);
            return std::string(text) + ":" + std::to_string(ntohs(in6.sin6_port));
        }
        ::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        return "[" + std::string(text) + "]:" + std::to_string(ntohs(in6.sin6_port));
    }
    static std::string local(int fd) {
        sockaddr_storage a{};
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        return written(a);
    }
    static std::string peer(int fd) {
        sockaddr_storage a{};
        socklen_t n = sizeof a;
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&a), &n);
        return written(a);
    }
    // Asks the kernel for the connection's current TCP state, which the constructor polls until
    // the half close has taken effect.
    static int state(int fd) {
        tcp_info info{};
        socklen_t n = sizeof info;
        ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &n);
        return info.tcpi_state;
    }
    // A negative descriptor is passed back but not stored, so the destructor never tries to close
    // it.
    int keep(int fd) {
        if (fd >= 0) fds.push_back(fd);
        return fd;
    }
    // A listener bound to `address`, or -1 when the family is not there.
    int listener(const sockaddr* address, socklen_t length) {
        // This fails on a machine without the address family; nothing is recorded then, and the
        // caller sees -1.
        int fd = ::socket(address->sa_family, SOCK_STREAM, 0);
        if (fd < 0) return -1;
        int off = 0;
        // Set explicitly because the system default may make IPv6 sockets refuse IPv4, and the
        // dual-stack case needs both.
        if (address->sa_family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        if (::bind(fd, address, length) != 0 || ::listen(fd, 8) != 0) {
            ::close(fd);
            return -1;
        }
        // The address is read back after bind, since the caller passes port 0 and the kernel picks
        // a free one.
        expected.push_back(tcp(local(fd), {}, "LISTEN"));
        return keep(fd);
    }
    // A connection to `listener` at `to`, both ends held, their states given.
    void connection(int listener, sockaddr_storage to, socklen_t length, const char* clientState = "ESTABLISHED",
                    const char* serverState = "ESTABLISHED") {
        // The address in to arrives without a port, so the listener's chosen port is looked up and
        // copied in. Since to is passed by value, the caller can reuse its own copy for another
        // listener.
        sockaddr_storage bound{};
        socklen_t n = sizeof bound;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &n);
        // The listener's port; sockaddr_in and sockaddr_in6 keep it at the same place.
        reinterpret_cast<sockaddr_in&>(to).sin_port = reinterpret_cast<sockaddr_in&>(bound).sin_port;
        int client = keep(::socket(to.ss_family, SOCK_STREAM, 0));
        // The handshake finishes in the listener's backlog, so a blocking connect followed by
        // accept works on a single thread. A failed ASSERT returns from this function only; the
        // tests therefore check HasFailure once the object is built.
        ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&to), length), 0);
        int server = keep(::accept(listener, nullptr, nullptr));
        ASSERT_GE(server, 0);
        // The states come from the caller and are not read here, since they may describe what the
        // connection becomes later. The client is recorded first because its descriptor was opened
        // first.
        expected.push_back(tcp(local(client), peer(client), clientState));
        expected.push_back(tcp(local(server), peer(server), serverState));
    }

    OwnSockets() {
        sockaddr_in any{};
        any.sin_family = AF_INET;
        sockaddr_in loop = any;
        loop.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A sockaddr_storage has room for either family, so the same variable serves the IPv6
        // connection further down.
        sockaddr_storage to{};
        std::memcpy(&to, &loop, sizeof loop);

        int everywhere = listener(reinterpret_cast<sockaddr*>(&any), sizeof any);
        connection(everywhere, to, sizeof loop);
        // These are the states after the shutdown below, not those at the time of the call. The
        // server end is kept last, which is why fds.back() is the one to shut down.
        connection(everywhere, to, sizeof loop, "CLOSE_WAIT", "FIN_WAIT2");
        // The server half closes; the client is left waiting to close.
        const int halfClosed = fds.back();
        ::shutdown(halfClosed, SHUT_WR);
        // The state passes through FIN_WAIT1 until the client's kernel side acknowledges the FIN.
        // The wait is at most 200 times 5 ms, one second, so a stuck connection shows up as a
        // mismatch instead of a hang.
        for (int tries = 0; tries < 200 && state(halfClosed) != TCP_FIN_WAIT2; ++tries) ::usleep(5000);

        int udpSocket = keep(::socket(AF_INET, SOCK_DGRAM, 0));
        // Connecting a UDP socket sends nothing and only fixes the peer, so nobody has to listen
        // on port 9. The earlier copy in to keeps its port of 0.
        loop.sin_port = htons(9);
        ::connect(udpSocket, reinterpret_cast<sockaddr*>(&loop), sizeof loop);
        expected.push_back(udp(local(udpSocket), peer(udpSocket)));

        sockaddr_in6 any6{};
        any6.sin6_family = AF_INET6;
        int dual = listener(reinterpret_cast<sockaddr*>(&any6), sizeof any6);
        // Without IPv6 the rest is skipped, and expected holds just the IPv4 and UDP records.
        if (dual >= 0) {
            // The accepted end is an IPv6 socket with a mapped address, but both ends are expected
            // in IPv4 form.
            connection(dual, to, sizeof loop);  // accepted as an IPv4-mapped address
            sockaddr_in6 loop6 = any6;
            loop6.sin6_addr = in6addr_loopback;
            std::memcpy(&to, &loop6, sizeof loop6);
            connection(dual, to, sizeof loop6);
        }
    }
    ~OwnSockets() {
        for (int fd : fds) ::close(fd);
    }
    // A copy would close the same descriptors a second time, perhaps after their numbers had been
    // reused.
    OwnSockets(const OwnSockets&) = delete;
    OwnSockets& operator=(const OwnSockets&) = delete;
};

// Totals per process are the sums over its sockets, and a socket shared by several processes
// counts under the lowest pid alone, so that the totals do not count its bytes twice.
TEST(ProcSockets, TrafficCountsEachSocketOnceForTheLowestProcess) {
    kelvo::testing::ScratchDir dir;
    const fs::path proc = dir / "proc";
    auto holds = [&](const std::string& pid, const std::string& fd, const std::string& target) {
        fs::create_directories(proc / pid / "fd");
        fs::create_symlink(target, proc / pid / "fd" / fd);
    };
    holds("42", "4", "socket:[100]");
    holds("42", "5", "socket:[101]");
    holds("43", "4", "socket:[100]");  // shared with 42: counted there
    holds("50", "3", "socket:[102]");  // no counters: not a TCP socket that carries traffic
    // The number matches a socket that has counters, but a pipe's inode must not be taken for a
    // socket's.
    holds("60", "3", "pipe:[101]");
    const TcpCountersByInode counters = {{100, {.received = 30, .sent = 120}}, {101, {.received = 7, .sent = 11}}};
    // Process 42 received 30 + 7 = 37 and sent 120 + 11 = 131. Process 43 is absent, not listed
    // with zeros, because its one socket was already counted.
    EXPECT_EQ(traffic_by_process(counters, proc.string()), (std::vector<ProcessTraffic>{{42, 37, 131}}));
    EXPECT_TRUE(traffic_by_process({}, proc.string()).empty());
    EXPECT_TRUE(traffic_by_process(counters, (dir / "none").string()).empty());
}

// Eight threads ask for the same tree at once and must all get the full answer; a call made after
// they have finished must see what has changed since.
TEST(ProcSockets, CallersAtOnceShareAWalkAndLaterOnesWalkAfresh) {
    kelvo::testing::ScratchDir dir;
    const fs::path proc = dir / "proc";
    auto holds = [&](const std::string& pid, const std::string& fd, const std::string& target) {
        fs::create_directories(proc / pid / "fd");
        fs::create_symlink(target, proc / pid / "fd" / fd);
    };
    holds("7", "9", "socket:[300]");
    holds("7", "3", "socket:[301]");
    holds("7", "4", "anon_inode:[eventfd]");
    holds("12", "1", "pipe:[5]");
    // Copies the result into plain pairs, which compare and print without help. The local holders
    // keeps the result alive while it is being read.
    auto seen = [&] {
        std::vector<std::pair<std::int32_t, std::vector<std::pair<int, std::uint64_t>>>> out;
        const auto holders = held_sockets(proc.string());
        for (const HeldSockets& held : *holders) out.emplace_back(held.pid, held.sockets);
        return out;
    };
    using Seen = decltype(seen());
    // Descriptor 9 was created first but is expected second, so the order is by number. Process 12
    // holds only a pipe and does not appear.
    const Seen first = {{7, {{3, 301}, {9, 300}}}};
    // Sized before the threads start, so that the vector does not move while they write; each
    // thread has its own element and needs no lock.
    std::vector<Seen> answers(8);
    std::vector<std::thread> callers;
    for (auto& answer : answers) callers.emplace_back([&] { answer = seen(); });
    // The answers may be read only after every join.
    for (auto& caller : callers) caller.join();
    for (const auto& answer : answers) EXPECT_EQ(answer, first);

    // Process 5 was added last but is expected first: this shows both that the tree was walked
    // again and that processes are ordered by pid.
    holds("5", "2", "socket:[302]");
    EXPECT_EQ(seen(), (Seen{{5, {{2, 302}}}, {7, {{3, 301}, {9, 300}}}}));
    // A tree that does not exist still gives a result that can be dereferenced, with nothing in
    // it.
    EXPECT_TRUE(held_sockets((dir / "none").string())->empty());
}

// Moves a known number of bytes over a real loopback connection and checks the kernel's counts,
// first for one socket and then summed for the process. The near end has sent 5 and received 9,
// and the other end the reverse, so the process total is 14 each way.
TEST(TcpCounters, ThisProcessesLoopbackBytes) {
    const kelvo::testing::LoopbackPair pair(5, 9);
    ASSERT_FALSE(HasFailure());
    const auto counters = kernel_tcp_counters();
    ASSERT_TRUE(counters.has_value());
    const auto mine = counters->find(pair.near_inode());
    // Asserted, because the lines below dereference the iterator.
    ASSERT_NE(mine, counters->end());
    EXPECT_EQ(mine->second.received, 9u);
    EXPECT_EQ(mine->second.sent, 5u);
    const auto traffic = traffic_by_process(*counters);
    const auto me = std::ranges::find(traffic, ::getpid(), &ProcessTraffic::pid);
    ASSERT_NE(me, traffic.end());
    // Both ends are this process's: each end's bytes, once.
    EXPECT_EQ(me->received, 14u);
    EXPECT_EQ(me->sent, 14u);
}

// Gives an empty list when this process is missing, so that the comparison fails with a readable
// difference instead of dereferencing the end.
std::vector<SocketRecord> mine(const std::vector<ProcessSockets>& processes) {
    auto me = std::ranges::find(processes, ::getpid(), &ProcessSockets::pid);
    return me == processes.end() ? std::vector<SocketRecord>{} : me->sockets;
}

TEST(ProcSockets, ThisProcessesOwnSockets) {
    OwnSockets own;
    // An assertion that failed while own was being built did not stop the test; this does, before
    // an incomplete expected is compared.
    ASSERT_FALSE(HasFailure());
    // Descriptors are numbered in the order they were made: the same order.
    auto processes = open_sockets();
    EXPECT_EQ(mine(processes), own.expected);
    auto me = std::ranges::find(processes, ::getpid(), &ProcessSockets::pid);
    ASSERT_NE(me, processes.end());
    std::string comm = kelvo::testing::read_file("/proc/self/comm");
    // The kernel's comm file ends in a newline, which the command must not contain.
    EXPECT_EQ(me->command + "\n", comm);
}

// Compares the reader of /proc with lsof itself, both looking at this process while it holds the
// same sockets: the pid, the escaped command and the sockets in their order must agree.
TEST(ProcSockets, SameAsLsofOnThisMachine) {
    if (::access("/usr/bin/lsof", X_OK) != 0) GTEST_SKIP() << "lsof is not installed";
    OwnSockets own;
    ASSERT_FALSE(HasFailure());
    // A command name lsof escapes, for the time of the test.
    char name[16] = {};
    ::prctl(PR_GET_NAME, name);
    ::prctl(PR_SET_NAME, "kelvo\ttest\x01\xff\xc3\xa9");
    // Puts the old name back on every way out, including the early return of a failed ASSERT.
    struct Restore {
        const char* name;
        ~Restore() { ::prctl(PR_SET_NAME, name); }
    } restore{name};
    std::string command = "/usr/bin/lsof";
    for (const std::string& a : lsof_arguments()) command += " " + a;
    // -a makes lsof require all its selections together; without it, -p would add this process to
    // the matches instead of narrowing them. The shell and lsof inherit these sockets too, so the
    // pid filter also keeps them out of the output.
    command += " -a -p " + std::to_string(::getpid()) + " 2>/dev/null";
    std::string output;
    if (FILE* lsof = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        // Appending by length keeps whatever bytes arrive, and a read of 0 ends the loop.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, lsof)) > 0;) output.append(buffer, n);
        ::pclose(lsof);
    }
    auto fromLsof = sockets_from_lsof(output);
    // Exactly one process is expected; on failure the raw lsof text is shown, since an empty parse
    // alone would explain nothing.
    ASSERT_EQ(fromLsof.size(), 1u) << output;
    auto processes = open_sockets();
    auto me = std::ranges::find(processes, ::getpid(), &ProcessSockets::pid);
    ASSERT_NE(me, processes.end());
    EXPECT_EQ(*me, fromLsof[0]);
}

}  // namespace
}  // namespace kelvo::platform
