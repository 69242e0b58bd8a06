#pragma once
// The one object that holds the application's state and carries out what the
// person asks for. It belongs to the main thread; slow work goes to its own
// thread pool and the results are written back on the main thread, dropped
// when the model is gone. Tracked fields notify only on real change (see
// Tracked); views read them inside an Observer's track.

#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "KelvoMacApp/foundation/observation_registrar.h"
#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoMacApp/model/agent_records.h"
#include "KelvoMacApp/model/app_environment.h"
#include "KelvoMacApp/model/check_state.h"
#include "KelvoMacApp/model/disk_info.h"
#include "KelvoMacApp/model/inspected.h"
#include "KelvoMacApp/model/page.h"
#include "KelvoMacApp/model/photos_model.h"
#include "KelvoMacApp/model/scan_state.h"
#include "KelvoMacApp/model/sidekick.h"
#include "KelvoMacCore/leftover.h"
#include "engine-interface/KelvoEngine/junk_records.h"
#include "engine-interface/KelvoEngine/malware_records.h"
#include "engine-interface/KelvoEngine/map_records.h"
#include "engine-interface/KelvoEngine/plan_records.h"

namespace kelvo::app {

class AppModel : public QObject {
public:
    // Opens the engine; a failure is kept in engineError and the model works
    // on without one.
    explicit AppModel(AppEnvironment environment, QObject* parent = nullptr);
    ~AppModel() override;

    // The main window's first task: system facts, history, then the junk scan.
    QCoro::Task<> start();
    // Re-reads disk capacities and Full Disk Access now and counts the local
    // snapshots in the background; starts a junk scan when access was just
    // granted after a finished one.
    void refreshSystem();

    Page page() const { return page_.get(); }
    // A different page is stored, notified and passed to the assistant; the
    // current one again does nothing.
    void setPage(Page page);

    // Storage map: a walk of one folder tree, then browsing it folder by
    // folder. ids name nodes of the engine's current tree only.
    QCoro::Task<> scanMap(std::optional<std::string> root = std::nullopt);
    void open(const client::MapNode& node);
    void goUp(std::size_t index);
    void togglePlan(const client::MapNode& node);

    // Junk scan and selection.
    QCoro::Task<> scanCleanup();
    std::vector<client::JunkCategory> categoriesIn(Page page) const;
    std::optional<client::JunkCategory> category(const std::string& id) const;
    CheckState checkState(const client::JunkCategory& category) const;
    void toggle(const client::JunkCategory& category);
    void toggle(const client::JunkItem& item, const client::JunkCategory& category);
    std::uint64_t selectedBytes(const client::JunkCategory& category) const;
    std::uint64_t planBytes() const;
    std::uint64_t reclaimable() const;
    void ignore(const std::string& path);

    // Opens the first queued agent proposal for review when no plan is under
    // review.
    void showNextProposal();

    // Review, execution and restore (app_model_plans.cpp).
    // Makes a plan of the selection and opens it for review.
    QCoro::Task<> review();
    // Runs a reviewed plan: its items go to the Trash, the lists forget them.
    QCoro::Task<> execute(client::CleanupPlan plan);
    // Puts a history batch back; a batch already being put back is ignored.
    QCoro::Task<> restore(client::HistoryBatch batch);
    // The display name of a plan group for an entry's category label.
    std::string planGroupName(const std::optional<std::string>& category) const;
    // The review sheet of plan `planId` has closed: declines that plan's
    // waiting agent proposal and opens the next one. Does nothing when the
    // model has already put another plan under review.
    void reviewDismissed(const std::string& planId);
    // Adds a line at the front of the agent activity log (200 kept).
    void logAgent(std::string client, std::string action, std::string detail);

    client::KelvoEngineProtocol* engine() const { return engine_.get(); }
    const std::optional<std::string>& engineError() const { return engineError_; }
    const std::string& home() const { return home_; }
    const std::optional<std::string>& dataDir() const { return dataDir_; }
    Sidekick& sidekick() { return sidekick_; }
    PhotosModel& photos() { return photos_; }
    QThreadPool& pool() { return pool_; }
    const platform::Clock& clock() const { return clock_; }
    ObservationRegistrar& registrar() { return registrar_; }

private:
    ObservationRegistrar registrar_;
    AppEnvironment environment_;
    const platform::Clock& clock_;
    std::string home_;
    std::optional<std::string> dataDir_;
    Tracked<Page> page_;

public:
    Tracked<std::optional<Inspected>> inspected{registrar_, "inspected"};
    Tracked<bool> showInspector{registrar_, "showInspector", true};
    Tracked<bool> showPalette{registrar_, "showPalette", false};
    Tracked<std::optional<DiskInfo>> disk{registrar_, "disk"};
    Tracked<FullDiskAccessStatus> fullDiskAccess{registrar_, "fullDiskAccess", FullDiskAccessStatus::notGranted};
    Tracked<std::vector<client::JunkCategory>> categories{registrar_, "categories"};
    Tracked<ScanState> cleanupState{registrar_, "cleanupState"};
    Tracked<bool> includeProjects{registrar_, "includeProjects", true};
    Tracked<std::vector<std::string>> needsAccess{registrar_, "needsAccess"};
    Tracked<std::map<std::string, client::PlanEntry>> selection{registrar_, "selection"};
    Tracked<ScanState> mapState{registrar_, "mapState"};
    Tracked<std::optional<client::MapSummary>> mapSummary{registrar_, "mapSummary"};
    Tracked<std::vector<client::MapNode>> mapStack{registrar_, "mapStack"};
    Tracked<std::vector<client::MapNode>> mapChildren{registrar_, "mapChildren"};
    Tracked<std::vector<client::MapNode>> largestFiles{registrar_, "largestFiles"};
    Tracked<std::string> mapRoot;
    Tracked<std::vector<client::HistoryBatch>> history{registrar_, "history"};
    Tracked<ScanState> appsState{registrar_, "appsState"};
    Tracked<std::map<std::string, std::vector<Leftover>>> leftoverCache{registrar_, "leftoverCache"};
    Tracked<std::map<std::string, std::uint64_t>> sizes{registrar_, "sizes"};
    Tracked<std::set<std::string>> keptLeftovers{registrar_, "keptLeftovers"};
    Tracked<std::vector<Leftover>> orphans{registrar_, "orphans"};
    Tracked<bool> sidekickHoldsServer{registrar_, "sidekickHoldsServer", false};
    Tracked<std::optional<std::chrono::system_clock::time_point>> networkUpdated{registrar_, "networkUpdated"};
    Tracked<std::map<std::string, std::string>> hostNames{registrar_, "hostNames"};
    Tracked<ScanState> malwareState{registrar_, "malwareState"};
    Tracked<std::optional<client::MalwareScanResult>> malwareResult{registrar_, "malwareResult"};
    Tracked<std::optional<client::RulesInfo>> malwareRules{registrar_, "malwareRules"};
    Tracked<std::vector<client::QuarantinedItem>> quarantined{registrar_, "quarantined"};
    Tracked<ScanState> securityState{registrar_, "securityState"};
    Tracked<std::optional<client::CleanupPlan>> reviewingPlan{registrar_, "reviewingPlan"};
    Tracked<std::optional<AgentProposal>> reviewingProposal{registrar_, "reviewingProposal"};
    Tracked<bool> planWorking{registrar_, "planWorking", false};
    Tracked<std::vector<AgentProposal>> agentQueue{registrar_, "agentQueue"};
    Tracked<std::map<std::string, AgentPlanStatus>> agentPlanStatus{registrar_, "agentPlanStatus"};
    Tracked<std::vector<AgentEvent>> agentActivity{registrar_, "agentActivity"};
    Tracked<std::optional<std::uint16_t>> agentServerPort{registrar_, "agentServerPort"};
    Tracked<std::optional<std::string>> agentServerError{registrar_, "agentServerError"};
    Tracked<std::optional<client::TrashReport>> lastReport{registrar_, "lastReport"};
    Tracked<std::optional<std::string>> errorMessage{registrar_, "errorMessage"};

private:
    // Starts the engine's walk of `root` on the pool with a relay into mapState.
    QFuture<client::EngineResult<client::MapSummary>> runMapScan(std::string root);
    void applyMapScan(client::MapSummary summary);
    QCoro::Task<> countSnapshots();
    // Starts the engine's junk scan on the pool with a relay into cleanupState.
    QFuture<client::JunkScan> runJunkScan(bool includeProjects);
    void applyJunkScan(client::JunkScan scan);
    void applyRun(const client::CleanupPlan& plan, const client::TrashReport& report,
                  const std::optional<AgentProposal>& proposal);
    void afterRestore(client::EngineResult<client::RestoreResult> outcome);

    // Batches being put back now.
    std::set<std::string> restoring_;

    std::shared_ptr<client::KelvoEngineProtocol> engine_;
    std::optional<std::string> engineError_;
    Sidekick sidekick_;
    PhotosModel photos_;
    // Declared last: destroyed first, it waits for running work, whose
    // results then find the model gone.
    QThreadPool pool_;
};

// Agent proposals waiting, the one under review included.
std::size_t waitingProposals(const AppModel& model);

}  // namespace kelvo::app
