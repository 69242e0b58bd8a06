/*
 * Runs a system tool under a deadline and collects what it prints, words the age of a date, and
 * probes a loopback port. A run goes from pipe to spawn, reads until every writer has closed the
 * pipe, and then waits for the exit status, with one deadline covering both phases. The two phases
 * share the helper that signals and reaps a tool still there at the deadline, and output gathered
 * before a timeout is dropped.
 */
#include "KelvoSecurity/shell.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "engine/base/utf8.h"

extern char** environ;

namespace kelvo::security {

namespace {

using Clock = std::chrono::steady_clock;
// Longest single wait, both for one poll and between two looks at the child.
constexpr auto kStep = std::chrono::milliseconds(20);

// Owns one descriptor, with -1 for none. It can't be copied, since two owners would close the same
// number twice.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Setting -1 makes a second call or the destructor harmless; the closed number may already
    // belong to another thread's file.
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Never negative, because poll takes a negative timeout as "wait forever". With 500 ms left it
// gives 20, with 7 left 7, past the deadline 0.
int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, kStep.count()));
}

// An exit with 3 gives 3, a death by SIGKILL gives 9.
std::int32_t statusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return WTERMSIG(waitStatus);
    return -1;
}

// Asks the tool and anything it started to stop, then makes sure of it, so
// no child is left a zombie whatever it does with SIGTERM.
void stopAndReap(pid_t pid) {
    ::kill(-pid, SIGTERM);
    ::kill(pid, SIGTERM);
    auto grace = Clock::now() + std::chrono::milliseconds(200);
    int ws = 0;
    while (Clock::now() < grace) {
        pid_t r = ::waitpid(pid, &ws, WNOHANG);
        // An error other than EINTR means there is no child left to wait for.
        if (r == pid || (r < 0 && errno != EINTR)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    // SIGKILL can't be caught, so a blocking wait is enough here.
    while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

ToolOutput Shell::run(const std::string& path, const std::vector<std::string>& args, double timeout) {
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
    int fds[2];
    // Close-on-exec keeps both ends out of children that other threads start; the dup2 copies
    // below lose the flag, so the tool keeps its own.
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    Fd readEnd(fds[0]);
    Fd writeEnd(fds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDERR_FILENO);
    // The tool gets nothing else of ours: an inherited socket or pipe would
    // keep it open past our closing it, and show up as the tool's own.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group, so a timed-out tool's helpers are stopped too.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's pid the group id, which kill(-pid) relies on.
    posix_spawnattr_setpgroup(&attr, 0);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    int spawned = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // While our own copy of the write end is open, read would never report end of file.
    writeEnd.reset();
    if (spawned != 0) return {};

    ::fcntl(readEnd.get(), F_SETFL, ::fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);
    std::string bytes;
    bool open = true;
    char buffer[65536];
    while (open && Clock::now() < deadline) {
        pollfd p{readEnd.get(), POLLIN, 0};
        int ready = ::poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno != EINTR) break;
        // A timeout or an interrupted poll only leads back to the deadline check.
        if (ready <= 0) continue;
        for (;;) {
            ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
            if (n > 0) {
                bytes.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n == 0) open = false;
            else if (errno == EINTR) continue;
            else if (errno != EAGAIN) open = false;
            break;
        }
    }
    readEnd.reset();
    // Still open means the deadline passed or poll failed.
    if (open) {
        stopAndReap(pid);
        return {};
    }
    int ws = 0;
    // The child usually exits right after closing its output: look again
    // soon, then back off to the usual step.
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        pid_t r = ::waitpid(pid, &ws, WNOHANG);
        if (r == pid) return {statusOf(ws), utf8::lossy(bytes)};
        if (r < 0 && errno != EINTR) return {};
        if (Clock::now() >= deadline) {
            stopAndReap(pid);
            return {};
        }
        std::this_thread::sleep_for(pause);
        // Doubles from 100 µs through 12.8 ms, then stays at 20 ms.
        pause = std::min<std::chrono::microseconds>(pause * 2, kStep);
    }
}

// Counts elapsed 24-hour days, not calendar dates: 47 hours is "yesterday". 59 days stay days, 60
// become "2 months ago", 729 "24 months ago" and 730 "2 years ago". A future date gives "today".
std::optional<std::string> Shell::age(std::optional<Date> date, Date now) {
    if (!date) return std::nullopt;
    auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(now - *date).count();
    long long days = static_cast<long long>(seconds / 86400.0);
    if (days <= 0) return "today";
    if (days == 1) return "yesterday";
    if (days < 60) return std::to_string(days) + " days ago";
    if (days < 730) return std::to_string(days / 30) + " months ago";
    return std::to_string(days / 365) + " years ago";
}

bool Shell::localPortOpen(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    Fd socket(fd);
    // 0.3 seconds; on Linux the send timeout also bounds connect.
    timeval limit{0, 300000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace kelvo::security
