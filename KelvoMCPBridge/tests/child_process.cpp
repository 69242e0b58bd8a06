/*
 * Starts a program with pipes for its standard streams and lets a test talk to it. The constructor
 * keeps the parent's pipe ends; writeLine feeds the child, readLine serves lines from a buffer it
 * refills from the pipe, and wait ends the input, gathers the remaining output and reaps the
 * child. The destructor kills a child that wait has not reaped.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvo::bridge::testing {
namespace {

void drain(int fd, std::string& into) {
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0) into.append(chunk, static_cast<std::size_t>(n));
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& environment) {
    int in[2], out[2], err[2];
    // Close-on-exec leaves the child only the dup2 copies on 0, 1 and 2. If it inherited the write
    // end of its own input, it would never see that input end.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    input_ = in[1];
    outputFd_ = out[0];
    errorFd_ = err[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {input_, outputFd_, errorFd_}) {
        if (fd >= 0) ::close(fd);
    }
}

void ChildProcess::writeLine(const std::string& line) {
    const std::string bytes = line + "\n";
    (void)!::write(input_, bytes.data(), bytes.size());
}

void ChildProcess::closeInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds wait) {
    // Fixed once, so output that trickles in without a line feed can't stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        // A read may bring several lines: "a\nb" returns "a" and keeps "b" for the next call.
        if (const auto end = output_.find('\n'); end != std::string::npos) {
            std::string line = output_.substr(0, end);
            output_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{outputFd_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char chunk[4096];
        const ssize_t n = ::read(outputFd_, chunk, sizeof chunk);
        if (n <= 0) return std::nullopt;
        output_.append(chunk, static_cast<std::size_t>(n));
    }
}

int ChildProcess::wait() {
    // Comes first: a child that reads until its input ends would otherwise never exit, and the
    // drains below would block.
    closeInput();
    drain(outputFd_, output_);
    drain(errorFd_, errors_);
    int status = -1;
    ::waitpid(pid_, &status, 0);
    // The pid is reaped and may be reused, so the destructor must not signal it.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kelvo::bridge::testing
