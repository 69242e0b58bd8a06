/*
 * Carries a cleanup plan from its entries through review and execution to the history, and puts
 * batches back. The engine's calls run on the pool, and their results are applied on return only
 * if the app model still exists. The person's own plans and agents' proposals share one review
 * slot: reviewingPlan_ holds the open plan, and reviewingProposal_ is set beside it when an agent
 * sent it. Further proposals wait in a queue, and the next one opens when the slot is free. A
 * finished run leaves its report behind, from which it can be undone.
 */
#include "KelvoMacApp/model/plan_runner.h"

#include <QPointer>
#include <QUuid>

#include <unordered_set>

#include "KelvoKit/KelvoPhotos/photo_deletion_source.h"
#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/error_description.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
// The log is cut from its old end, so these are the newest events.
constexpr std::size_t kAgentActivityKept = 200;

// A plan's source, journalled with its batch: the person's own, or an
// agent's followed by its client name.
constexpr const char* kOwnPlanSource = "app";
constexpr const char* kAgentPlanSource = "mcp:";
}  // namespace

PlanRunner::PlanRunner(AppModel& model, ObservationRegistrar& registrar, EngineHandle engine)
    : model_(model),
      engine_(std::move(engine)),
      reviewingPlan_(registrar, "reviewingPlan"),
      reviewingProposal_(registrar, "reviewingProposal"),
      planWorking_(registrar, "planWorking", false),
      agentQueue_(registrar, "agentQueue"),
      agentPlanStatus_(registrar, "agentPlanStatus"),
      agentActivity_(registrar, "agentActivity"),
      agentServerPort_(registrar, "agentServerPort"),
      lastReport_(registrar, "lastReport"),
      lastRefused_(registrar, "lastRefused"),
      history_(registrar, "history") {}

// An open proposal has already left the queue, so it is added here: 2 queued and 1 under review
// make 3.
std::size_t PlanRunner::waitingProposals() const {
    return agentQueue_.get().size() + (reviewingProposal_.get() ? 1 : 0);
}

// Uses no member after the wait, so it needs no check that the model still exists. Callers must
// make that check themselves before they use the result.
QCoro::Task<std::vector<client::HistoryBatch>> PlanRunner::readHistory() {
    if (!engine_) co_return {};
    QFuture<std::vector<client::HistoryBatch>> reading =
        offMain(model_.pool(), &client::KelvoEngineProtocol::history, engine_);
    std::vector<client::HistoryBatch> batches = co_await reading;
    co_return batches;
}

QCoro::Task<> PlanRunner::loadHistory() {
    if (!engine_) co_return;
    QPointer<AppModel> self(&model_);
    std::vector<client::HistoryBatch> batches = co_await readHistory();
    if (!self) co_return;
    history_.set(std::move(batches));
}

// An empty result means there is no engine. As in readHistory, no member is used after the wait,
// and the caller has to check that the model is still there.
QCoro::Task<std::optional<client::CleanupPlan>> PlanRunner::makePlan(std::vector<client::PlanEntry> entries,
                                                                      std::string source) {
    if (!engine_) co_return std::nullopt;
    QFuture<client::CleanupPlan> making =
        offMain(model_.pool(), &client::KelvoEngineProtocol::makePlan, engine_, std::move(entries), std::move(source));
    client::CleanupPlan plan = co_await making;
    co_return plan;
}

QCoro::Task<StoreOutcome> PlanRunner::review() {
    // An empty basket ends here only if there is an engine. Without one the call goes on, so that
    // reviewEntries can answer with the reason.
    if (engine_ && model_.basket().selection().empty()) co_return StoreOutcome::unchanged();
    co_return co_await reviewEntries(model_.basket().entries());
}

QCoro::Task<StoreOutcome> PlanRunner::reviewEntries(std::vector<client::PlanEntry> entries) {
    if (!engine_) co_return StoreOutcome::failed(std::string(kNoEngineText));
    QPointer<AppModel> self(&model_);
    std::optional<client::CleanupPlan> plan = co_await makeOwnPlan(std::move(entries));
    if (!self || !plan) co_return StoreOutcome::unchanged();
    std::vector<std::string> planned;
    // The paths come from the finished plan and not from the entries passed in, because the engine
    // may have rejected some. They are collected before the plan is moved into the review slot.
    for (const client::PlanEntry& item : plan->items) planned.push_back(item.path);
    StoreOutcome outcome = StoreOutcome::went(std::move(planned), plan->rejected);
    reviewingPlan_.set(std::move(*plan));
    co_return outcome;
}

QCoro::Task<std::optional<client::CleanupPlan>> PlanRunner::makeOwnPlan(std::vector<client::PlanEntry> entries) {
    if (!engine_) co_return std::nullopt;
    // Switched on before the first wait and off after it, so it covers the whole engine call. If
    // the model has gone meanwhile, the flag has gone too and must not be touched.
    planWorking_.set(true);
    QPointer<AppModel> self(&model_);
    std::optional<client::CleanupPlan> plan = co_await makePlan(std::move(entries), kOwnPlanSource);
    if (!self) co_return std::nullopt;
    planWorking_.set(false);
    co_return plan;
}

// Leaves planWorking_ alone, so an agent's planning does not show as work on the person's own
// plan. The client name goes into the source: a client called helper gives mcp:helper.
QCoro::Task<std::optional<client::CleanupPlan>> PlanRunner::makeAgentPlan(std::vector<client::PlanEntry> entries,
                                                                           std::string client) {
    std::optional<client::CleanupPlan> plan = co_await makePlan(std::move(entries), kAgentPlanSource + client);
    co_return plan;
}

void PlanRunner::openOwnReview(client::CleanupPlan plan) {
    // A review without a proposal counts as the person's own. A proposal left here would not match
    // the new plan's id, and closeReview would return before it opened the next one.
    reviewingProposal_.set(std::nullopt);
    reviewingPlan_.set(std::move(plan));
}

QFuture<PlanRunner::RunOutcome> PlanRunner::executeOffMain(std::string planId) {
    // The job owns a copy of the engine handle and the id, so it does not depend on this object.
    // The history is read in the same job, after a run that succeeded, so report and history
    // arrive together.
    return offMain(model_.pool(), [engine = engine_, planId = std::move(planId)] {
        RunOutcome outcome{.report = engine->confirmAndExecute(planId), .history = {}};
        if (outcome.report) outcome.history = engine->history();
        return outcome;
    });
}

// Runs a reviewed plan, frees the review slot, and then records either the failure or the result.
// A failed run leaves the basket as it was, so the same entries can be planned again.
QCoro::Task<StoreOutcome> PlanRunner::execute(client::CleanupPlan plan) {
    if (!engine_) co_return StoreOutcome::failed(std::string(kNoEngineText));
    planWorking_.set(true);
    QPointer<AppModel> self(&model_);
    QFuture<RunOutcome> running = executeOffMain(plan.id);
    RunOutcome outcome = co_await running;
    if (!self) co_return StoreOutcome::unchanged();
    planWorking_.set(false);

    std::optional<AgentProposal> proposal;
    // Copied before the slot is cleared, since the agent's status and log still need it. The ids
    // are compared because the open proposal need not belong to the plan that ran.
    if (const auto& reviewing = reviewingProposal_.peek(); reviewing && reviewing->plan.id == plan.id) proposal = reviewing;
    reviewingProposal_.set(std::nullopt);
    // Must be empty before showNextProposal runs, which does nothing while a plan is open.
    reviewingPlan_.set(std::nullopt);

    if (!outcome.report) {
        std::string message = describe(outcome.report.error());
        model_.reportError(message);
        if (proposal)
            agentPlanStatus_.edit([&](auto& statuses) {
                statuses[plan.id] = AgentPlanStatus{.kind = AgentPlanStatus::Kind::failed, .report = std::nullopt, .error = message};
            });
        showNextProposal();
        co_return StoreOutcome::failed(std::move(message));
    }
    co_return applyRun(plan, std::move(outcome), proposal);
}

// Spreads the result of a run to the report, the agent's status, the basket and the history.
// Expects a report that holds a value; execute has dealt with errors before it calls this.
StoreOutcome PlanRunner::applyRun(const client::CleanupPlan& plan, RunOutcome outcome,
                                  const std::optional<AgentProposal>& proposal) {
    const client::TrashReport& report = *outcome.report;
    // Joins what the engine rejected while planning with what it skipped while running. With 5
    // planned items, 2 rejections and 1 skip, 4 paths count as moved and 3 as refused.
    std::vector<client::PathIssue> refused = plan.rejected;
    refused.insert(refused.end(), report.skipped.begin(), report.skipped.end());
    lastRefused_.set(refused);
    lastReport_.set(report);
    if (proposal) {
        agentPlanStatus_.edit([&](auto& statuses) {
            statuses[plan.id] = AgentPlanStatus{.kind = AgentPlanStatus::Kind::moved, .report = report, .error = std::nullopt};
        });
        logAgent(proposal->client, "Moved to Trash",
                 format::count(std::int64_t(report.moved), "item", "items") + " · " + format::upTo(report.bytesMoved) +
                     " (confirmed by you)");
    }

    std::unordered_set<std::string> skipped;
    for (const auto& issue : report.skipped) skipped.insert(issue.path);
    std::vector<std::string> moved;
    for (const auto& item : plan.items)
        if (!skipped.contains(item.path)) moved.push_back(item.path);
    // The notice gets its own set of the paths, because the list itself is moved into the outcome
    // at the end.
    model_.pathNotices().tell(PathNotice::moved({moved.begin(), moved.end()}));
    // Refused and skipped entries stay on disk and in the lists, but leave the
    // plan: the banner names them, and the basket keeps only what is still planned.
    std::unordered_set<std::string> unplanned;
    for (const auto& issue : refused) unplanned.insert(issue.path);
    model_.basket().dropMoved(unplanned);

    history_.set(std::move(outcome.history));
    model_.refreshSystem();
    // Comes after the report and the basket are up to date, so the next proposal opens on the
    // finished state of this run.
    showNextProposal();
    return StoreOutcome::went(std::move(moved), std::move(refused));
}

QFuture<PlanRunner::RestoreOutcome> PlanRunner::restoreOffMain(std::string batchId) {
    return offMain(model_.pool(), [engine = engine_, batchId = std::move(batchId)] {
        RestoreOutcome outcome{.result = engine->restore(batchId), .history = {}};
        // Read even if the restore failed, unlike after a failed run, because afterRestore
        // replaces the history before it looks at the result.
        outcome.history = engine->history();
        return outcome;
    });
}

QCoro::Task<StoreOutcome> PlanRunner::restore(client::HistoryBatch batch) {
    // Photos went to the library's Recently Deleted, not the Trash: only the
    // library brings them back.
    if (batch.source == kit::kPhotoDeletionSource) co_return co_await restorePhotos(std::move(batch.batchId));
    if (!engine_) co_return StoreOutcome::failed(std::string(kNoEngineText));
    // A second put-back of the same batch would find every item gone from the
    // Trash and report them all as failed although they came back.
    if (restoring_.contains(batch.batchId)) co_return StoreOutcome::unchanged();
    // Marked before the first wait, so a second call for this batch, which can come in only during
    // a wait, finds the mark. The mark is removed before the result is applied, and a failed
    // put-back can be tried again.
    restoring_.insert(batch.batchId);
    QPointer<AppModel> self(&model_);
    std::string batchId = batch.batchId;
    QFuture<RestoreOutcome> putting = restoreOffMain(batchId);
    RestoreOutcome outcome = co_await putting;
    if (!self) co_return StoreOutcome::unchanged();
    restoring_.erase(batchId);
    StoreOutcome answered = afterRestore(std::move(outcome));
    // A failed put-back keeps the report, so its Undo can still be used.
    if (answered.ending == StoreOutcome::Ending::done) dropReportOf(batchId);
    co_return answered;
}

StoreOutcome PlanRunner::afterRestore(RestoreOutcome outcome) {
    history_.set(std::move(outcome.history));
    model_.refreshSystem();
    if (!outcome.result) {
        std::string message = describe(outcome.result.error());
        model_.reportError(message);
        return StoreOutcome::failed(std::move(message));
    }
    client::RestoreResult& result = *outcome.result;
    // This and the notice read both lists, so they must come before the return, which moves the
    // lists away.
    reportPartialRestore(result);
    model_.pathNotices().tell(PathNotice::cameBack({result.restored.begin(), result.restored.end()}));
    return StoreOutcome::went(std::move(result.restored), std::move(result.failed));
}

// The photo library's counterpart of the engine restore, with the same mark against a second call.
// It waits twice, for the library and then for the history, and checks the model after each.
QCoro::Task<StoreOutcome> PlanRunner::restorePhotos(std::string batchId) {
    if (restoring_.contains(batchId)) co_return StoreOutcome::unchanged();
    restoring_.insert(batchId);
    QPointer<AppModel> self(&model_);
    std::expected<client::RestoreResult, std::string> result = co_await model_.photos().putBack(batchId);
    if (!self) co_return StoreOutcome::unchanged();
    std::vector<client::HistoryBatch> batches = co_await readHistory();
    if (!self) co_return StoreOutcome::unchanged();
    // Removed only after the history has been read again, so the batch cannot be put back a second
    // time while the old history still shows.
    restoring_.erase(batchId);
    history_.set(std::move(batches));
    if (!result) {
        model_.reportError(result.error());
        co_return StoreOutcome::failed(std::move(result.error()));
    }
    reportPartialRestore(*result);
    dropReportOf(batchId);
    co_return StoreOutcome::went(std::move(result->restored), std::move(result->failed));
}

// Names the first failure only and gives the rest as a count: 3 restored and 2 failed reads as 3
// of 5, followed by one path and its reason. Says nothing if no item failed.
void PlanRunner::reportPartialRestore(const client::RestoreResult& result) {
    if (result.failed.empty()) return;
    const auto& first = result.failed.front();
    std::size_t restored = result.restored.size();
    model_.reportError("Put back " + std::to_string(restored) + " of " + std::to_string(restored + result.failed.size()) +
                       ". " + format::path(first.path, model_.home()) + ": " + first.reason);
}

// Shows a move made outside execute as if it were the last run, so that it gets the same banner
// and Undo. The history is loaded first, because undoLastRun looks the batch up there.
QCoro::Task<> PlanRunner::showMove(client::TrashReport report) {
    QPointer<AppModel> self(&model_);
    std::vector<client::HistoryBatch> batches = co_await readHistory();
    if (!self) co_return;
    history_.set(std::move(batches));
    // The skipped list is copied before the next line moves the report away.
    lastRefused_.set(report.skipped);
    lastReport_.set(std::move(report));
    model_.refreshSystem();
}

// Looks up the last report's batch in the history and starts its restore without waiting for the
// end. The report is dismissed at once, even if the history does not hold the batch, so a second
// call finds nothing to undo.
void PlanRunner::undoLastRun() {
    const auto& report = lastReport_.peek();
    if (!report) return;
    for (const auto& batch : history_.peek())
        if (batch.batchId == report->batchId) {
            // The batch is passed by value, so the restore keeps its own copy when the history is
            // replaced later.
            restore(batch);
            break;
        }
    dismissReport();
}

void PlanRunner::dropReportOf(const std::string& batchId) {
    // Its Undo would put back a batch that is back already, and report every
    // item as failed.
    if (const auto& report = lastReport_.peek(); report && report->batchId == batchId) dismissReport();
}

void PlanRunner::dismissReport() {
    lastReport_.set(std::nullopt);
    lastRefused_.set({});
}

// Tries the prefix, then the fixed labels, then the cleanup categories, so a category with one of
// the fixed ids would not be asked for its name. The label uninstall:Notes gives Uninstall Notes,
// and an unknown label falls back to the same name as none.
std::string PlanRunner::planGroupName(const std::optional<std::string>& label) const {
    constexpr std::string_view uninstall = "uninstall:";
    if (!label) return "Other items";
    if (label->starts_with(uninstall)) return "Uninstall " + label->substr(uninstall.size());
    if (*label == "orphan") return "Leftovers from removed apps";
    if (*label == "login_item") return "Login items";
    if (auto found = model_.cleanup().category(*label)) return found->name;
    return "Other items";
}

// Handles a review sheet that was closed. For the person's own plan it just clears the slot; for a
// proposal still waiting for an answer, closing counts as declining. Either way the next proposal
// may open.
void PlanRunner::closeReview(const std::string& planId) {
    // The model closed this sheet itself (a run ended) and may already have
    // opened the next proposal: that one was not seen, so it stays.
    if (const auto& current = reviewingPlan_.peek(); current && current->id != planId) return;
    reviewingPlan_.set(std::nullopt);
    if (const auto& proposal = reviewingProposal_.peek()) {
        if (proposal->plan.id != planId) return;
        auto status = agentPlanStatus_.peek().find(planId);
        // A proposal that was already moved or has failed keeps that status; only a waiting one
        // turns into declined.
        bool waiting = status != agentPlanStatus_.peek().end() && status->second.kind == AgentPlanStatus::Kind::waiting;
        if (waiting) {
            agentPlanStatus_.edit([&](auto& statuses) {
                statuses[planId] = AgentPlanStatus{.kind = AgentPlanStatus::Kind::declined, .report = {}, .error = {}};
            });
            // Reads the client and the item count through a reference into the proposal, so the
            // proposal may be cleared only afterwards.
            logAgent(proposal->client, "Declined",
                     "You declined a plan of " + format::count(std::int64_t(proposal->plan.items.size()), "item", "items"));
        }
        reviewingProposal_.set(std::nullopt);
    }
    showNextProposal();
}

// Marks the proposal as waiting and puts it at the end of the queue, but does not open it; that
// takes a call to showNextProposal. The status is written first because it needs the plan's id,
// which the move into the queue takes away.
void PlanRunner::queueProposal(AgentProposal proposal) {
    agentPlanStatus_.edit([&](auto& statuses) {
        statuses[proposal.plan.id] = AgentPlanStatus{.kind = AgentPlanStatus::Kind::waiting, .report = {}, .error = {}};
    });
    agentQueue_.edit([&](auto& queue) { queue.push_back(std::move(proposal)); });
}

void PlanRunner::showNextProposal() {
    // An open review is not replaced, whether it is the person's own or an agent's. The proposal
    // stays queued until the slot is free.
    if (reviewingPlan_.peek() || agentQueue_.peek().empty()) return;
    // A copy, because erasing the front of the queue would leave a reference to it invalid.
    AgentProposal next = agentQueue_.peek().front();
    agentQueue_.edit([](auto& queue) { queue.erase(queue.begin()); });
    // Set before the plan, so whoever reacts to the new plan already finds the proposal it came
    // from.
    reviewingProposal_.set(next);
    reviewingPlan_.set(next.plan);
}

void PlanRunner::logAgent(std::string client, std::string action, std::string detail) {
    AgentEvent event{.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(),
                     .at = model_.clock().now(),
                     .client = std::move(client),
                     .action = std::move(action),
                     .detail = std::move(detail)};
    agentActivity_.edit([&](auto& events) {
        // The newest event goes to the front, so the cut below drops the oldest: with 200 kept,
        // the 201st event pushes out the first.
        events.insert(events.begin(), std::move(event));
        if (events.size() > kAgentActivityKept) events.resize(kAgentActivityKept);
    });
}

void PlanRunner::setAgentServerPort(std::optional<std::uint16_t> port) { agentServerPort_.set(port); }

}  // namespace kelvo::app
