/*
 * Runs Shell against real processes and sockets instead of fakes. The process tests start tools
 * through Shell::run, compare the status and the joined output, and several then check that no
 * child is left behind. A tool that can't start or doesn't finish in time gives status -1 and no
 * output. The last two tests cover the age phrases and the loopback port probe.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "KelvoSecurity/shell.h"

namespace kelvo::security {
namespace {

using namespace std::chrono;

// No child of this process is left unreaped.
void expectNoChildren() {
    int status = 0;
    // With WNOHANG the call gives 0 for a child still running and a pid for one that ended
    // uncollected, so -1 with ECHILD rules out both.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ShellRun, FinishedToolsGiveStatusAndInterleavedOutput) {
    struct Case {
        std::string script;
        ToolOutput expected;
    };
    const Case cases[] = {
        {"echo out; echo err >&2; echo out2", {0, "out\nerr\nout2\n"}},
        {"echo only-errors >&2; exit 3", {3, "only-errors\n"}},
        {"printf 'a\\377b'", {0, "a\uFFFDb"}},
        {"kill -9 $$", {9, ""}},
    };
    // Stderr joins stdout in the order written, octal 377 is byte 0xFF and comes back as U+FFFD,
    // and death by signal 9 gives status 9.
    for (const Case& c : cases) EXPECT_EQ(Shell::run("/bin/sh", {"-c", c.script}, 5), c.expected) << c.script;
    expectNoChildren();
}

TEST(ShellRun, OutputLargerThanAPipeBufferArrivesWhole) {
    // A full pipe blocks its writer until someone reads, so waiting for the exit before reading
    // would run into the limit.
    ToolOutput out = Shell::run("/bin/sh", {"-c", "head -c 1000000 /dev/zero | tr '\\0' x"}, 10);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.output.size(), 1000000u);
}

TEST(ShellRun, ToolInheritsNoDescriptorsOfOurs) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);  // deliberately without close-on-exec
    std::string probe = "test -e /proc/self/fd/" + std::to_string(fds[1]) + " && echo inherited || echo clean";
    EXPECT_EQ(Shell::run("/bin/sh", {"-c", probe}, 5).output, "clean\n");
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(ShellRun, MissingToolAnswersWithNoOutput) {
    EXPECT_EQ(Shell::run("/nonexistent/tool", {}, 5), (ToolOutput{-1, ""}));
    expectNoChildren();
}

TEST(ShellRun, ToolPastItsLimitIsStoppedAndReaped) {
    // A tool left to finish would answer with status 0 and its output.
    EXPECT_EQ(Shell::run("/bin/sh", {"-c", "echo early; sleep 30"}, 0.3), (ToolOutput{-1, ""}));
    expectNoChildren();
}

TEST(ShellRun, ToolIgnoringTerminationIsStillReaped) {
    // An ignored signal stays ignored in programs the shell starts, so SIGTERM alone ends neither
    // the shell nor sleep.
    ToolOutput out = Shell::run("/bin/sh", {"-c", "trap '' TERM; sleep 30"}, 0.2);
    EXPECT_EQ(out.status, -1);
    expectNoChildren();
}

// The background sleep inherits the write end of the pipe, so no end of file comes when the shell
// itself exits.
TEST(ShellRun, DescendantHoldingThePipeCountsAsUnfinished) {
    // Waited out, the descendant would leave the parent's line and status 0.
    EXPECT_EQ(Shell::run("/bin/sh", {"-c", "sleep 30 & echo parent-done"}, 0.3), (ToolOutput{-1, ""}));
    expectNoChildren();
}

TEST(ShellAge, Phrases) {
    const Date now = Date(seconds(1'800'000'000));
    auto ago = [&](double days) { return Shell::age(now - duration_cast<seconds>(duration<double>(days * 86400)), now); };
    EXPECT_EQ(Shell::age(std::nullopt, now), std::nullopt);
    // Five minutes ahead of now, as a day has 1440 minutes: a date slightly in the future still
    // reads as today.
    EXPECT_EQ(ago(-5.0 / 1440), "today");
    EXPECT_EQ(ago(0.5), "today");
    EXPECT_EQ(ago(1.5), "yesterday");
    EXPECT_EQ(ago(2), "2 days ago");
    EXPECT_EQ(ago(59), "59 days ago");
    // The month counts fit whole 30-day steps: 400 / 30 gives 13 and 729 / 30 gives 24. Day 730 is
    // already counted in years.
    EXPECT_EQ(ago(60), "2 months ago");
    EXPECT_EQ(ago(400), "13 months ago");
    EXPECT_EQ(ago(729), "24 months ago");
    EXPECT_EQ(ago(730), "2 years ago");
}

TEST(ShellPort, OpenOnlyWhileSomethingListensOnIPv4Loopback) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0: the system picks a free one at bind, and getsockname reports
    // which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::uint16_t port = ntohs(address.sin_port);
    EXPECT_TRUE(Shell::localPortOpen(port));
    ::close(listener);
    EXPECT_FALSE(Shell::localPortOpen(port));

    // Listening on the IPv6 loopback alone does not count.
    int six = ::socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 address6{};
    address6.sin6_family = AF_INET6;
    address6.sin6_addr = in6addr_loopback;
    int only = 1;
    ::setsockopt(six, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
    // Where IPv6 can't be bound, this part is passed over, not failed.
    if (::bind(six, reinterpret_cast<sockaddr*>(&address6), sizeof address6) == 0 && ::listen(six, 4) == 0) {
        length = sizeof address6;
        ::getsockname(six, reinterpret_cast<sockaddr*>(&address6), &length);
        EXPECT_FALSE(Shell::localPortOpen(ntohs(address6.sin6_port)));
    }
    ::close(six);
}

}  // namespace
}  // namespace kelvo::security
