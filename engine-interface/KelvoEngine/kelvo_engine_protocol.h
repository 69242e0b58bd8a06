#pragma once
// The 22 operations of the engine object, alphabetically. Every one blocks
// until the engine has finished and may overlap any other; the slow ones
// (scans, plans, execution, restores, rule loading, quarantine moves) belong
// on background threads. Operations answering EngineResult can fail with the
// engine's KelvoError or a BridgeError of the boundary; the others cannot
// fail. Paths, sent and received, are the file system's bytes, UTF-8 or not
// (show them with U+FFFD for what is not); other texts sent must be UTF-8.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine-interface/KelvoEngine/call_error.h"
#include "engine-interface/KelvoEngine/junk_records.h"
#include "engine-interface/KelvoEngine/malware_records.h"
#include "engine-interface/KelvoEngine/map_records.h"
#include "engine-interface/KelvoEngine/plan_records.h"
#include "engine-interface/KelvoEngine/scan_observer.h"

namespace kelvo::client {

class KelvoEngineProtocol {
public:
    virtual ~KelvoEngineProtocol() = default;

    // Sets the cancel flag of the scan started last.
    virtual void cancel() = 0;
    // Confirms and executes a plan of this session in one step; a second call
    // with the same id fails, since execution removes the plan.
    virtual EngineResult<TrashReport> confirmAndExecute(const std::string& planId) = 0;
    // The batches of the last 30 days, the last journalled first.
    virtual std::vector<HistoryBatch> history() = 0;
    virtual std::vector<std::string> ignored() = 0;
    // Replaces the loaded rules; a failed load keeps the earlier ones.
    virtual EngineResult<RulesInfo> loadMalwareRules(const std::string& dir) = 0;
    virtual std::vector<std::string> lockedLocations() = 0;
    // Never fails: paths the engine will not take come back among `rejected`.
    virtual CleanupPlan makePlan(const std::vector<PlanEntry>& entries, const std::string& source) = 0;
    // Queries of the last storage walk's tree; empty or absent before one.
    virtual std::vector<MapNode> mapChildren(std::uint32_t id) = 0;
    virtual std::vector<MapNode> mapLargestFiles(std::uint32_t limit, std::uint64_t minBytes) = 0;
    virtual std::optional<MapNode> mapNode(std::uint32_t id) = 0;
    // Absent when the path cannot be walked.
    virtual std::optional<std::uint64_t> pathSize(const std::string& path) = 0;
    virtual EngineResult<QuarantinedItem> quarantine(const std::string& item, const std::string& rule) = 0;
    // Empty when the quarantine cannot be opened.
    virtual std::vector<QuarantinedItem> quarantinedItems() = 0;
    // Absent when the path guard allows the path, else the refusal's text.
    virtual std::optional<std::string> refusal(const std::string& path) = 0;
    virtual EngineResult<RestoreResult> restore(const std::string& batchId) = 0;
    virtual EngineResult<QuarantinedItem> restoreQuarantined(const std::string& id) = 0;
    // `observer` (may be null) receives sized(done, total) reports.
    virtual JunkScan scanCleanup(bool includeProjects, std::shared_ptr<ScanObserver> observer) = 0;
    // Fails with "Malware rules aren't loaded" before a successful load.
    virtual EngineResult<MalwareScanResult> scanMalware(const std::vector<std::string>& roots,
                                                        std::shared_ptr<ScanObserver> observer) = 0;
    // `observer` receives walked(files, folders, bytes) reports. The new tree
    // becomes the one the map queries read.
    virtual EngineResult<MapSummary> scanStorage(const std::string& root, std::shared_ptr<ScanObserver> observer) = 0;
    // Reaches only scans started afterwards.
    virtual void setFullDiskAccess(bool granted) = 0;
    virtual EngineResult<void> setIgnored(const std::string& path, bool ignored) = 0;
    // Moves a held item to the Trash as one History batch put back to its original path.
    virtual EngineResult<TrashReport> trashQuarantined(const std::string& id) = 0;
};

}  // namespace kelvo::client
