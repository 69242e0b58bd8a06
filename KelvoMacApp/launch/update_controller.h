#pragma once
// The update framework's controller as the app uses it: two settings the
// framework keeps itself, the date of its last check, and a check the person
// asked for (the framework shows its own progress and result).

#include <chrono>
#include <optional>

namespace kelvo::app {

class UpdateController {
public:
    virtual ~UpdateController() = default;
    virtual bool canCheckForUpdates() const = 0;
    virtual bool automaticallyChecks() const = 0;
    virtual void setAutomaticallyChecks(bool on) = 0;
    virtual bool automaticallyDownloads() const = 0;
    virtual void setAutomaticallyDownloads(bool on) = 0;
    virtual std::optional<std::chrono::system_clock::time_point> lastCheck() const = 0;
    virtual void checkForUpdates() = 0;
};

}  // namespace kelvo::app
