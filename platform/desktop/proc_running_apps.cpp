/*
 * Finds an app's processes by going through the numbered folders of the proc root and comparing
 * each executable's path with the app's. A match is opened as a pidfd and checked a second time
 * before it is handed out. From then on the returned object owns the descriptor, and both quit()
 * and ended() go through it instead of the process number.
 */
#include "platform/desktop/proc_running_apps.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>

#include "engine/fs/folder_names.h"
#include "platform/security/process_facts.h"

namespace kelvo::platform {

namespace {

bool belongsTo(const std::string& executable, const std::string& appPath) {
    if (executable == appPath) return true;
    // The slash test stops /apps/Kel from claiming /apps/Kelvo/run, while /apps/Kel/run belongs to
    // it.
    return executable.size() > appPath.size() && executable.starts_with(appPath) && executable[appPath.size()] == '/';
}

std::optional<pid_t> pidNamed(const std::string& name) {
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // The number must use up the whole name: "12" gives 12, while "self" and "12a" give none.
    if (error != std::errc{} || end != name.data() + name.size() || pid <= 0) return std::nullopt;
    return pid;
}

class PidfdProcess : public RunningProcess {
public:
    explicit PidfdProcess(int fd) : fd_(fd) {}
    ~PidfdProcess() override { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    PidfdProcess(const PidfdProcess&) = delete;
    PidfdProcess& operator=(const PidfdProcess&) = delete;

    void quit() override { ::syscall(SYS_pidfd_send_signal, fd_, SIGTERM, nullptr, 0); }

    bool ended() const override {
        pollfd watched{fd_, POLLIN, 0};
        // The zero timeout makes this a check that returns at once; no ready descriptor means the
        // process still runs.
        const int ready = ::poll(&watched, 1, 0);
        return ready > 0 && (watched.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }

private:
    int fd_;
};

}  // namespace

std::vector<std::unique_ptr<RunningProcess>> ProcRunningApps::inside(const std::string& appPath) {
    std::vector<std::unique_ptr<RunningProcess>> found;
    // An empty path would match every absolute executable, since each one starts with it and has a
    // slash next.
    if (appPath.empty()) return found;
    for (const std::string& name : folder_names(procRoot_).value_or(std::vector<std::string>{})) {
        const auto pid = pidNamed(name);
        if (!pid) continue;
        const auto executable = process_executable(*pid);
        if (!executable || !belongsTo(*executable, appPath)) continue;
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, *pid, 0));
        if (fd < 0) continue;
        // The number may have passed to another process between the two
        // reads; the pidfd now pins whichever one holds it, so look again.
        const auto again = process_executable(*pid);
        // No PidfdProcess owns the descriptor yet, so a rejected one has to be closed here.
        if (!again || !belongsTo(*again, appPath)) {
            ::close(fd);
            continue;
        }
        found.push_back(std::make_unique<PidfdProcess>(fd));
    }
    return found;
}

}  // namespace kelvo::platform
