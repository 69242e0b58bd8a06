#pragma once
// The application's engine object. It holds one counted reference to the
// engine behind the boundary in `pointer`; each call clones it for its own
// duration, so a call in progress keeps the engine alive even when this object
// is destroyed meanwhile, and the last reference destroys the engine with its
// open plans, kept map and loaded rules.

#include <memory>
#include <string>

#include "engine-interface/KelvoEngine/kelvo_engine_protocol.h"

namespace kelvo::client {

class KelvoEngine : public KelvoEngineProtocol {
public:
    // Opens the engine over the home folder and the data folder (made when
    // missing); fails with the system error's text when it cannot be made.
    static EngineResult<std::unique_ptr<KelvoEngine>> create(const std::string& home, const std::string& dataDir);

    // Takes over one counted reference. An object made with null has no
    // engine: no operation may be called on it, and destroying it frees nothing.
    explicit KelvoEngine(void* pointer) : pointer(pointer) {}
    // Gives the reference back.
    ~KelvoEngine() override;
    KelvoEngine(const KelvoEngine&) = delete;
    KelvoEngine& operator=(const KelvoEngine&) = delete;

    // A new counted reference for one call, which the call takes over.
    virtual void* clonePointer();

    void cancel() override;
    EngineResult<TrashReport> confirmAndExecute(const std::string& planId) override;
    std::vector<HistoryBatch> history() override;
    std::vector<std::string> ignored() override;
    EngineResult<RulesInfo> loadMalwareRules(const std::string& dir) override;
    std::vector<std::string> lockedLocations() override;
    CleanupPlan makePlan(const std::vector<PlanEntry>& entries, const std::string& source) override;
    std::vector<MapNode> mapChildren(std::uint32_t id) override;
    std::vector<MapNode> mapLargestFiles(std::uint32_t limit, std::uint64_t minBytes) override;
    std::optional<MapNode> mapNode(std::uint32_t id) override;
    std::optional<std::uint64_t> pathSize(const std::string& path) override;
    EngineResult<QuarantinedItem> quarantine(const std::string& item, const std::string& rule) override;
    std::vector<QuarantinedItem> quarantinedItems() override;
    std::optional<std::string> refusal(const std::string& path) override;
    EngineResult<RestoreResult> restore(const std::string& batchId) override;
    EngineResult<QuarantinedItem> restoreQuarantined(const std::string& id) override;
    JunkScan scanCleanup(bool includeProjects, std::shared_ptr<ScanObserver> observer) override;
    EngineResult<MalwareScanResult> scanMalware(const std::vector<std::string>& roots,
                                                std::shared_ptr<ScanObserver> observer) override;
    EngineResult<MapSummary> scanStorage(const std::string& root, std::shared_ptr<ScanObserver> observer) override;
    void setFullDiskAccess(bool granted) override;
    EngineResult<void> setIgnored(const std::string& path, bool ignored) override;
    EngineResult<TrashReport> trashQuarantined(const std::string& id) override;

private:
    void* pointer;
};

}  // namespace kelvo::client
