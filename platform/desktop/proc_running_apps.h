#pragma once
// Running apps from /proc: a process belongs to an app when its executable
// (/proc/<pid>/exe) is the app file or lies below the bundle folder. Each is
// held by a pidfd, so a quit request never reaches a process that took over
// a freed number; quitting is SIGTERM, and the pidfd turning readable means
// the process ended (a zombie included). Processes that cannot be read (other
// users') are not seen.

#include "platform/desktop/running_apps.h"

namespace kelvo::platform {

class ProcRunningApps : public RunningApps {
public:
    explicit ProcRunningApps(std::string procRoot = "/proc") : procRoot_(std::move(procRoot)) {}
    std::vector<std::unique_ptr<RunningProcess>> inside(const std::string& appPath) override;

private:
    std::string procRoot_;
};

}  // namespace kelvo::platform
