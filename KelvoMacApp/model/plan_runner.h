#pragma once
// The plan road after the basket: a plan made of the selection under review,
// its run to the Trash, the report of the last run and its Undo, the history
// of batches and their put-back, and the agents' proposals waiting for
// review. Only `execute` moves anything.

#include <QFuture>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoMacApp/model/engine_handle.h"
#include "KelvoMacApp/model/agent_records.h"
#include "KelvoMacApp/model/store_outcome.h"
#include "engine-interface/KelvoEngine/call_error.h"
#include "engine-interface/KelvoEngine/plan_records.h"

namespace kelvo::app {

class AppModel;

class PlanRunner {
public:
    PlanRunner(AppModel& model, ObservationRegistrar& registrar, EngineHandle engine);

    // Getters record the read for the current observer.
    const std::optional<client::CleanupPlan>& reviewingPlan() const { return reviewingPlan_.get(); }
    const std::optional<AgentProposal>& reviewingProposal() const { return reviewingProposal_.get(); }
    bool planWorking() const { return planWorking_.get(); }
    const std::optional<client::TrashReport>& lastReport() const { return lastReport_.get(); }
    // What the last run left where it was, with the reasons: the entries the
    // plan refused at review and those the run skipped. Cleared with the report.
    const std::vector<client::PathIssue>& lastRefused() const { return lastRefused_.get(); }
    const std::vector<client::HistoryBatch>& history() const { return history_.get(); }
    const std::vector<AgentProposal>& agentQueue() const { return agentQueue_.get(); }
    const std::map<std::string, AgentPlanStatus>& agentPlanStatus() const { return agentPlanStatus_.get(); }
    const std::vector<AgentEvent>& agentActivity() const { return agentActivity_.get(); }
    const std::optional<std::uint16_t>& agentServerPort() const { return agentServerPort_.get(); }
    // Agent proposals waiting, the one under review included.
    std::size_t waitingProposals() const;
    // The display name of a plan group for an entry's category label.
    std::string planGroupName(const std::optional<std::string>& category) const;

    // The history of batches as the engine has it now, read on the pool;
    // what the app shows is left as it is. Empty without an engine.
    QCoro::Task<std::vector<client::HistoryBatch>> readHistory();
    // Reads the history of batches and shows it.
    QCoro::Task<> loadHistory();
    // Makes a plan of the basket and opens it for review: moved holds the
    // plan's items, refused its refused entries with their reasons. Unchanged
    // for an empty basket, failed without an engine.
    QCoro::Task<StoreOutcome> review();
    // Makes a plan of these entries (not the basket's) and opens it for
    // review; answers as `review`.
    QCoro::Task<StoreOutcome> reviewEntries(std::vector<client::PlanEntry> entries);
    // Makes a plan of the person's own ("app") of these entries, with
    // planWorking on meanwhile, and hands it back unopened; none without an
    // engine.
    QCoro::Task<std::optional<client::CleanupPlan>> makeOwnPlan(std::vector<client::PlanEntry> entries);
    // Makes a plan of an agent's of these entries (journalled as
    // "mcp:<client>") and hands it back unopened, planWorking untouched;
    // none without an engine. `queueProposal` puts it before the person.
    QCoro::Task<std::optional<client::CleanupPlan>> makeAgentPlan(std::vector<client::PlanEntry> entries,
                                                                  std::string client);
    // Opens a plan of the person's own for review: no agent proposal goes
    // with it.
    void openOwnReview(client::CleanupPlan plan);
    // Runs a reviewed plan: its items go to the Trash and every store hears
    // they moved; the basket also lets go of what the plan refused or the run
    // skipped (they are in `lastRefused`, with their reasons). Moved holds
    // the paths that went, refused those that stayed with the reasons;
    // failed (the error also shown) when the run failed as a whole.
    QCoro::Task<StoreOutcome> execute(client::CleanupPlan plan);
    // Puts a history batch back and every store hears what came back (the
    // junk scan and the map read again); a batch of photos (source "photos")
    // comes back from Recently Deleted through the photos model. Moved holds what came back, refused
    // what stayed in the Trash with the reasons; unchanged for a batch
    // already being put back.
    QCoro::Task<StoreOutcome> restore(client::HistoryBatch batch);
    // A move made outside a plan (an item leaving the quarantine for the
    // Trash, photos leaving for Recently Deleted): the history is read again,
    // then its report becomes the last report, whose Undo puts its batch back.
    QCoro::Task<> showMove(client::TrashReport report);
    // Puts back the batch of the last report and dismisses the report.
    void undoLastRun();
    void dismissReport();
    // The review sheet of plan `planId` has closed: the plan leaves review,
    // its waiting agent proposal is declined and the next one opens. Does
    // nothing when another plan is already under review (the run itself
    // closed the sheet and opened the next proposal, which stays unseen).
    void closeReview(const std::string& planId);
    // Queues an agent's proposal with its status waiting; `showNextProposal`
    // opens it.
    void queueProposal(AgentProposal proposal);
    // Opens the first queued agent proposal for review when no plan is under
    // review.
    void showNextProposal();
    // Adds a line at the front of the agent activity log (200 kept).
    void logAgent(std::string client, std::string action, std::string detail);
    // The port the agent server listens on, absent when it is off.
    void setAgentServerPort(std::optional<std::uint16_t> port);

private:
    struct RunOutcome {
        client::EngineResult<client::TrashReport> report;
        std::vector<client::HistoryBatch> history;
    };
    struct RestoreOutcome {
        client::EngineResult<client::RestoreResult> result;
        std::vector<client::HistoryBatch> history;
    };
    // Every plan is made here; `source` is journalled with its batch.
    QCoro::Task<std::optional<client::CleanupPlan>> makePlan(std::vector<client::PlanEntry> entries, std::string source);
    QFuture<RunOutcome> executeOffMain(std::string planId);
    QFuture<RestoreOutcome> restoreOffMain(std::string batchId);
    StoreOutcome applyRun(const client::CleanupPlan& plan, RunOutcome outcome, const std::optional<AgentProposal>& proposal);
    StoreOutcome afterRestore(RestoreOutcome outcome);
    // A batch of photos goes back through the photo library, not the Trash.
    QCoro::Task<StoreOutcome> restorePhotos(std::string batchId);
    // A batch put back takes the last report with it when the report is its.
    void dropReportOf(const std::string& batchId);
    // Tells the person what a put-back left behind, when it left anything.
    void reportPartialRestore(const client::RestoreResult& result);

    AppModel& model_;
    EngineHandle engine_;
    Tracked<std::optional<client::CleanupPlan>> reviewingPlan_;
    Tracked<std::optional<AgentProposal>> reviewingProposal_;
    Tracked<bool> planWorking_;
    Tracked<std::vector<AgentProposal>> agentQueue_;
    Tracked<std::map<std::string, AgentPlanStatus>> agentPlanStatus_;
    Tracked<std::vector<AgentEvent>> agentActivity_;
    Tracked<std::optional<std::uint16_t>> agentServerPort_;
    Tracked<std::optional<client::TrashReport>> lastReport_;
    Tracked<std::vector<client::PathIssue>> lastRefused_;
    Tracked<std::vector<client::HistoryBatch>> history_;
    // Batches being put back now.
    std::set<std::string> restoring_;
};

}  // namespace kelvo::app
