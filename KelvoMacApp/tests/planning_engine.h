#pragma once
// The fake engine with scripted plans, runs and put-backs (and a scripted
// storage map), for the plan road.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

#include "KelvoMacApp/tests/fake_map_engine.h"

namespace kelvo::app::testing {

// A put-back waits at a gate while `held`; `release` opens it.
class PlanningEngine : public FakeMapEngine {
public:
    client::CleanupPlan makePlan(const std::vector<client::PlanEntry>& entries, const std::string& source) override {
        noteCall();
        ++plans;
        client::CleanupPlan plan{"plan-" + std::to_string(plans.load()), 0, 0, source, {}, {}};
        for (const auto& entry : entries) {
            if (refuse || refusePaths.contains(entry.path)) {
                plan.rejected.push_back({entry.path, "It's outside your home folder"});
                continue;
            }
            plan.items.push_back(entry);
            plan.bytes += entry.bytes;
        }
        return plan;
    }
    client::EngineResult<client::TrashReport> confirmAndExecute(const std::string&) override {
        noteCall();
        std::unique_lock guard(lock);
        opened.wait(guard, [this] { return !runsHeld; });
        return run;
    }
    client::EngineResult<client::RestoreResult> restore(const std::string&) override {
        noteCall();
        ++restores;
        std::unique_lock guard(lock);
        opened.wait(guard, [this] { return !held; });
        return putBack;
    }
    void release() {
        {
            std::lock_guard guard(lock);
            held = false;
            runsHeld = false;
        }
        opened.notify_all();
    }

    bool refuse = false;
    // Paths a plan refuses, when not all are.
    std::set<std::string> refusePaths;
    client::EngineResult<client::TrashReport> run;
    client::EngineResult<client::RestoreResult> putBack;
    std::atomic<int> plans{0};
    std::atomic<int> restores{0};
    std::mutex lock;
    std::condition_variable opened;
    bool held = false;
    // A run waits at the same gate while `runsHeld`.
    bool runsHeld = false;
};

}  // namespace kelvo::app::testing
