// Review, execution and restore: the selection becomes an engine plan, a
// confirmed plan moves its items to the Trash as one history batch, and a
// batch can be put back. Only `execute` moves anything.
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <unordered_set>

#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/error_description.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
constexpr std::size_t kAgentActivityKept = 200;

// Background work is set up outside coroutine bodies (see README).
QFuture<client::CleanupPlan> makePlanOffMain(QThreadPool& pool, std::shared_ptr<client::KelvoEngineProtocol> engine,
                                             std::vector<client::PlanEntry> entries) {
    // The closure owns the entries and a share of the engine, so the task needs nothing from the
    // model while it runs.
    return offMain(pool, [engine, entries = std::move(entries)] { return engine->makePlan(entries, "app"); });
}

QFuture<client::EngineResult<client::TrashReport>> executeOffMain(QThreadPool& pool,
                                                                  std::shared_ptr<client::KelvoEngineProtocol> engine,
                                                                  std::string planId) {
    return offMain(pool, [engine, planId = std::move(planId)] { return engine->confirmAndExecute(planId); });
}

QFuture<client::EngineResult<client::RestoreResult>> restoreOffMain(
    QThreadPool& pool, std::shared_ptr<client::KelvoEngineProtocol> engine, std::string batchId) {
    return offMain(pool, [engine, batchId = std::move(batchId)] { return engine->restore(batchId); });
}

// `path` extracts the path from an entry, which lets one function serve nodes and leftovers. The
// list is set again only if an entry was really removed.
template <typename T, typename Path>
void dropMoved(Tracked<std::vector<T>>& list, const std::unordered_set<std::string>& moved, Path path) {
    auto kept = list.peek();
    if (std::erase_if(kept, [&](const T& entry) { return moved.contains(path(entry)); }) > 0) list.set(std::move(kept));
}
}  // namespace

QCoro::Task<> AppModel::review() {
    if (!engine_ || selection.peek().empty()) co_return;
    planWorking.set(true);
    // The plan is made from a copy of the ticks: what is ticked or unticked during the wait
    // doesn't change it.
    std::vector<client::PlanEntry> entries;
    entries.reserve(selection.peek().size());
    for (const auto& [path, entry] : selection.peek()) entries.push_back(entry);
    QPointer<AppModel> self(this);
    QFuture<client::CleanupPlan> making = makePlanOffMain(pool_, engine_, std::move(entries));
    client::CleanupPlan plan = co_await making;
    if (!self) co_return;
    planWorking.set(false);
    reviewingPlan.set(std::move(plan));
}

// The plan is taken by value because the coroutine still reads it after the wait, when the
// caller's object may be gone. `reviewingPlan`, for one, is cleared below.
QCoro::Task<> AppModel::execute(client::CleanupPlan plan) {
    if (!engine_) co_return;
    planWorking.set(true);
    QPointer<AppModel> self(this);
    // Only the id reaches the engine, which must therefore already hold the plan; the copy here
    // serves to work out what moved.
    QFuture<client::EngineResult<client::TrashReport>> running = executeOffMain(pool_, engine_, plan.id);
    client::EngineResult<client::TrashReport> outcome = co_await running;
    if (!self) co_return;
    planWorking.set(false);

    std::optional<AgentProposal> proposal;
    // Kept before `reviewingProposal` is cleared, as both endings below still need it. The ids
    // must match, or a run of the person's own plan would be recorded against an agent's proposal.
    if (const auto& reviewing = reviewingProposal.peek(); reviewing && reviewing->plan.id == plan.id) proposal = reviewing;
    reviewingProposal.set(std::nullopt);
    reviewingPlan.set(std::nullopt);

    // On a failure the selection and the lists stay as they are, ticks included, and history is
    // not read again.
    if (!outcome) {
        std::string message = describe(outcome.error());
        errorMessage.set(message);
        if (proposal)
            agentPlanStatus.edit([&](auto& statuses) {
                statuses[plan.id] = AgentPlanStatus{AgentPlanStatus::Kind::failed, std::nullopt, message};
            });
        showNextProposal();
        co_return;
    }
    applyRun(plan, *outcome, proposal);
}

// The selection and the lists are trimmed before the next proposal is shown, so nothing that moved
// is still ticked by then.
void AppModel::applyRun(const client::CleanupPlan& plan, const client::TrashReport& report,
                        const std::optional<AgentProposal>& proposal) {
    lastReport.set(report);
    if (proposal) {
        agentPlanStatus.edit([&](auto& statuses) {
            statuses[plan.id] = AgentPlanStatus{AgentPlanStatus::Kind::moved, report, std::nullopt};
        });
        logAgent(proposal->client, "Moved to Trash",
                 format::count(std::int64_t(report.moved), "item", "items") + " · " + format::upTo(report.bytesMoved) +
                     " (confirmed by you)");
    }

    std::unordered_set<std::string> moved;
    // The report names the skipped items, so the moved ones are worked out: all paths of the plan
    // minus the skipped. Five planned with two skipped gives three, and the two stay ticked and
    // listed.
    for (const auto& item : plan.items) moved.insert(item.path);
    for (const auto& skipped : report.skipped) moved.erase(skipped.path);

    auto kept = selection.peek();
    if (std::erase_if(kept, [&](const auto& entry) { return moved.contains(entry.first); }) > 0)
        selection.set(std::move(kept));

    std::vector<client::JunkCategory> rebuilt;
    for (auto category : categories.peek()) {
        std::erase_if(category.items, [&](const auto& item) { return moved.contains(item.path); });
        if (category.items.empty()) continue;
        // Summed afresh from what remains: items of 30, 20 and 10 bytes with the 20 moved give 40.
        // A category without items is gone by now, whether the run emptied it or it was empty
        // before.
        category.bytes = 0;
        for (const auto& item : category.items) category.bytes += item.bytes;
        rebuilt.push_back(std::move(category));
    }
    categories.set(std::move(rebuilt));

    dropMoved(mapChildren, moved, [](const client::MapNode& node) { return node.path; });
    dropMoved(orphans, moved, [](const Leftover& leftover) { return leftover.path; });
    dropMoved(largestFiles, moved, [](const client::MapNode& node) { return node.path; });

    history.set(engine_->history());
    refreshSystem();
    showNextProposal();
}

QCoro::Task<> AppModel::restore(client::HistoryBatch batch) {
    // A second put-back of the same batch would find every item gone from the
    // Trash and report them all as failed although they came back.
    if (!engine_ || restoring_.contains(batch.batchId)) co_return;
    // Entered before the wait and taken out after it whatever the outcome, so a batch whose
    // put-back failed can be tried again.
    restoring_.insert(batch.batchId);
    QPointer<AppModel> self(this);
    std::string batchId = batch.batchId;
    QFuture<client::EngineResult<client::RestoreResult>> putting = restoreOffMain(pool_, engine_, batchId);
    client::EngineResult<client::RestoreResult> outcome = co_await putting;
    if (!self) co_return;
    restoring_.erase(batchId);
    afterRestore(std::move(outcome));
}

void AppModel::afterRestore(client::EngineResult<client::RestoreResult> outcome) {
    if (!outcome) {
        errorMessage.set(describe(outcome.error()));
    } else if (!outcome->failed.empty()) {
        const auto& first = outcome->failed.front();
        std::size_t restored = outcome->restored.size();
        // Of several failures only the first is named: three items back and two failed reads "Put
        // back 3 of 5." with the first failed path and its reason.
        errorMessage.set("Put back " + std::to_string(restored) + " of " +
                         std::to_string(restored + outcome->failed.size()) + ". " + format::path(first.path, home_) +
                         ": " + first.reason);
    }
    // Read again after a failure as well, since some items may have come back.
    history.set(engine_->history());
    refreshSystem();
}

std::string AppModel::planGroupName(const std::optional<std::string>& label) const {
    // A prefix, not a whole label: "uninstall:Foo" gives "Uninstall Foo". The fixed labels come
    // before the category lookup, and a label nothing matches ends as "Other items".
    constexpr std::string_view uninstall = "uninstall:";
    if (!label) return "Other items";
    if (label->starts_with(uninstall)) return "Uninstall " + label->substr(uninstall.size());
    if (*label == "orphan") return "Leftovers from removed apps";
    if (*label == "login_item") return "Login items";
    if (auto found = category(*label)) return found->name;
    return "Other items";
}

void AppModel::reviewDismissed(const std::string& planId) {
    // The model closed this sheet itself (a run ended) and may already have
    // opened the next proposal: that one was not seen, so it stays.
    if (const auto& current = reviewingPlan.peek(); current && current->id != planId) return;
    if (const auto& proposal = reviewingProposal.peek()) {
        if (proposal->plan.id != planId) return;
        auto status = agentPlanStatus.peek().find(planId);
        // Only a proposal still waiting turns into declined; one already marked moved or failed by
        // a run keeps that status and adds no log line.
        bool waiting = status != agentPlanStatus.peek().end() && status->second.kind == AgentPlanStatus::Kind::waiting;
        if (waiting) {
            agentPlanStatus.edit([&](auto& statuses) { statuses[planId] = AgentPlanStatus{AgentPlanStatus::Kind::declined}; });
            logAgent(proposal->client, "Declined",
                     "You declined a plan of " +
                         format::count(std::int64_t(proposal->plan.items.size()), "item", "items"));
        }
        reviewingProposal.set(std::nullopt);
    }
    showNextProposal();
}

void AppModel::logAgent(std::string client, std::string action, std::string detail) {
    AgentEvent event{QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), clock_.now(), std::move(client),
                     std::move(action), std::move(detail)};
    agentActivity.edit([&](auto& events) {
        // Newest first, so cutting the end drops the oldest event: with 200 kept, the 201st
        // insertion removes the very first one.
        events.insert(events.begin(), std::move(event));
        if (events.size() > kAgentActivityKept) events.resize(kAgentActivityKept);
    });
}

}  // namespace kelvo::app
