#pragma once
// An app model on the planning engine for the agent tools, with scripted
// locked locations and path sizes, a counting attention request, and a way
// to run a tool's task to its reply on the main thread.

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

#include "KelvoMCP/tool_error.h"
#include "KelvoMacApp/model/agents/model_thread_gate.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/model_fixture.h"
#include "KelvoMacApp/tests/planning_engine.h"

namespace kelvo::app::testing {

class AgentEngine : public PlanningEngine {
public:
    std::vector<std::string> lockedLocations() override {
        noteCall();
        return locked;
    }
    std::optional<std::uint64_t> pathSize(const std::string& path) override {
        noteCall();
        std::lock_guard guard(sizesLock);
        sized.push_back(path);
        auto found = sizes.find(path);
        if (found == sizes.end()) return std::nullopt;
        return found->second;
    }
    std::vector<client::HistoryBatch> history() override {
        noteCall();
        std::lock_guard guard(sizesLock);
        return batches;
    }
    client::EngineResult<client::RestoreResult> restore(const std::string& id) override {
        auto result = PlanningEngine::restore(id);
        std::lock_guard guard(sizesLock);
        for (auto& batch : batches)
            if (batch.batchId == id) batch.restorable = restorableAfter;
        return result;
    }

    std::vector<std::string> locked;
    std::map<std::string, std::uint64_t> sizes;
    std::vector<std::string> sized;
    std::uint64_t restorableAfter = 0;
    std::mutex sizesLock;
};

class CountingAttention : public Attention {
public:
    void request() override { ++requests; }
    int requests = 0;
};

// A tool's reply, or the sentence of its ToolError.
using ToolOutcome = std::variant<mcp::JSON, std::string>;

// Runs a tool's task on `model`'s thread to its reply or its failure, called
// through the gate from a thread of its own as the server's threads call it,
// while this thread turns the loop the task runs on.
inline ToolOutcome runTool(AppModel& model, ModelTask task) {
    ModelThreadGate gate(model);
    std::optional<ToolOutcome> outcome;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    std::thread caller([&] {
        try {
            outcome = gate.call(std::move(task));
        } catch (const mcp::ToolError& error) {
            outcome = error.message;
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    if (!waitUntil([&] { return done.load(); }, 60'000)) gate.close();
    caller.join();
    if (failure) std::rethrow_exception(failure);
    return *outcome;
}

struct AgentFixture : ModelFixture {
    std::shared_ptr<AgentEngine> agentEngine = std::make_shared<AgentEngine>();
    CountingAttention attention;
    std::unique_ptr<AppModel> model;

    explicit AgentFixture(bool scan = true) {
        engine = agentEngine;
        agentEngine->junk.categories = {
            junkCategory("caches", client::CategoryGroup::system,
                         {junkItem("/h/c/a", 100, true), junkItem("/h/c/b", 200, true), junkItem("/h/c/c", 300, false)}),
            junkCategory("logs", client::CategoryGroup::system, {junkItem("/h/l/a", 50, true)}),
            junkCategory("downloads", client::CategoryGroup::downloads, {junkItem("/h/d/x", 70, false)},
                         client::CategoryAction::adviceOnly),
        };
        model = make();
        model->agents().setUp(AgentServerSetup{.attention = &attention});
        if (scan) {
            model->cleanup().scanCleanup();
            EXPECT_TRUE(waitUntil([&] { return model->cleanup().cleanupState().isDone(); }));
        }
        drainEvents();
    }

    AgentTools& tools() { return model->agents().tools(); }

    // A new model on the fixture's environment as changed since (no junk scan).
    void remake() {
        model.reset();
        model = make();
        model->agents().setUp(AgentServerSetup{.attention = &attention});
        drainEvents();
    }

    ToolOutcome run(ModelTask task) { return runTool(*model, std::move(task)); }
};

inline const mcp::JSON& reply(const ToolOutcome& outcome) {
    static const mcp::JSON none;
    const auto* value = std::get_if<mcp::JSON>(&outcome);
    EXPECT_TRUE(value) << "the tool failed: " << std::get<std::string>(outcome);
    return value ? *value : none;
}

inline std::string failure(const ToolOutcome& outcome) {
    const auto* text = std::get_if<std::string>(&outcome);
    EXPECT_TRUE(text) << "the tool answered: " << std::get<mcp::JSON>(outcome).text();
    return text ? *text : std::string();
}

inline mcp::JSON args(std::string_view text) { return *mcp::JSON::parse(text); }

}  // namespace kelvo::app::testing
