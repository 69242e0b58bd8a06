#pragma once
// The running processes of an installed app, held so that they can be asked
// to quit and watched until they end. A held process is never confused with
// a later one that reuses its number.

#include <memory>
#include <string>
#include <vector>

namespace kelvo::platform {

class RunningProcess {
public:
    virtual ~RunningProcess() = default;
    // The ordinary quit request (not a forced quit); the process may refuse.
    virtual void quit() = 0;
    // True once the process has ended (a process that ended but whose parent
    // has not collected it yet counts as ended).
    virtual bool ended() const = 0;
};

class RunningApps {
public:
    virtual ~RunningApps() = default;
    // The processes whose executable lies inside the app at `appPath` (the
    // bundle folder, or the app file itself).
    virtual std::vector<std::unique_ptr<RunningProcess>> inside(const std::string& appPath) = 0;
};

}  // namespace kelvo::platform
