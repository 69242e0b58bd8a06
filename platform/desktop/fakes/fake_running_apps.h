#pragma once
// Running apps a test sets up: each process ends when asked to quit, unless
// it refuses, and records the requests.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/running_apps.h"

namespace kelvo::platform {

class FakeRunningApps : public RunningApps {
public:
    struct Process {
        bool refusesToQuit = false;
        int quitRequests = 0;
        bool ended = false;
    };

    // Adds a running process of the app at `appPath`.
    std::shared_ptr<Process> start(const std::string& appPath, bool refusesToQuit = false) {
        auto process = std::make_shared<Process>();
        process->refusesToQuit = refusesToQuit;
        running[appPath].push_back(process);
        return process;
    }

    std::vector<std::unique_ptr<RunningProcess>> inside(const std::string& appPath) override {
        ++lookups;
        std::vector<std::unique_ptr<RunningProcess>> found;
        for (const auto& process : running[appPath]) {
            if (!process->ended) found.push_back(std::make_unique<Held>(process));
        }
        return found;
    }

    std::map<std::string, std::vector<std::shared_ptr<Process>>> running;
    int lookups = 0;

private:
    class Held : public RunningProcess {
    public:
        explicit Held(std::shared_ptr<Process> process) : process_(std::move(process)) {}
        void quit() override {
            ++process_->quitRequests;
            if (!process_->refusesToQuit) process_->ended = true;
        }
        bool ended() const override { return process_->ended; }

    private:
        std::shared_ptr<Process> process_;
    };
};

}  // namespace kelvo::platform
