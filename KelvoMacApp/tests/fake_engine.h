#pragma once
// An engine behind the same protocol as the real one, for model and widget
// tests: scripted junk scans and history, a gate that holds a scan until the
// test opens it, and a record of what the model asked.

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine-interface/KelvoEngine/kelvo_engine_protocol.h"

namespace kelvo::app::testing {

class FakeEngine : public client::KelvoEngineProtocol {
public:
    // While closed, scanCleanup waits (off the main thread) until `open`.
    void closeGate();
    void openGate();

    void cancel() override {}
    client::EngineResult<client::TrashReport> confirmAndExecute(const std::string&) override;
    std::vector<client::HistoryBatch> history() override {
        noteCall();
        return batches;
    }
    std::vector<std::string> ignored() override {
        noteCall();
        std::lock_guard guard(ignoredLock);
        return ignoredPaths;
    }
    client::EngineResult<client::RulesInfo> loadMalwareRules(const std::string&) override;
    std::vector<std::string> lockedLocations() override { return {}; }
    client::CleanupPlan makePlan(const std::vector<client::PlanEntry>& entries, const std::string& source) override;
    std::vector<client::MapNode> mapChildren(std::uint32_t) override {
        noteCall();
        return {};
    }
    std::vector<client::MapNode> mapLargestFiles(std::uint32_t, std::uint64_t) override {
        noteCall();
        return {};
    }
    std::optional<client::MapNode> mapNode(std::uint32_t) override {
        noteCall();
        return std::nullopt;
    }
    std::optional<std::uint64_t> pathSize(const std::string& path) override {
        noteCall();
        if (auto found = sizes.find(path); found != sizes.end()) return found->second;
        return std::nullopt;
    }
    client::EngineResult<client::QuarantinedItem> quarantine(const std::string&, const std::string&) override;
    std::vector<client::QuarantinedItem> quarantinedItems() override {
        noteCall();
        ++quarantineReads;
        std::lock_guard guard(lock_);
        return quarantinedList;
    }
    std::optional<std::string> refusal(const std::string& path) override {
        noteCall();
        if (auto found = refusals.find(path); found != refusals.end()) return found->second;
        return std::nullopt;
    }
    client::EngineResult<client::RestoreResult> restore(const std::string&) override;
    client::EngineResult<client::QuarantinedItem> restoreQuarantined(const std::string&) override;
    client::JunkScan scanCleanup(bool includeProjects, std::shared_ptr<client::ScanObserver> observer) override;
    client::EngineResult<client::MalwareScanResult> scanMalware(const std::vector<std::string>&,
                                                                std::shared_ptr<client::ScanObserver>) override;
    client::EngineResult<client::MapSummary> scanStorage(const std::string&,
                                                         std::shared_ptr<client::ScanObserver>) override;
    void setFullDiskAccess(bool granted) override {
        noteCall();
        toldGranted = granted;
    }
    client::EngineResult<void> setIgnored(const std::string& path, bool ignored) override;
    client::EngineResult<client::TrashReport> trashQuarantined(const std::string&) override;

    // Scripted answers.
    client::JunkScan junk;
    std::vector<client::HistoryBatch> batches;
    std::atomic<int> restores{0};  // put-backs of a batch from the Trash asked
    std::vector<std::string> ignoredPaths;
    // Refusals and sizes by path (set before the model asks); other paths are
    // allowed and of unknown size.
    std::map<std::string, std::string> refusals;
    std::map<std::string, std::uint64_t> sizes;
    // Sizing reports the scan sends before it answers.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sizingReports;

    // The malware scan: the rules' answer, the scan's answer (held by the
    // gate like a junk scan), the answers of quarantine, put back and move to
    // the Trash, and the quarantine list. Unscripted answers fail.
    std::optional<client::EngineResult<client::RulesInfo>> rulesAnswer;
    std::optional<client::EngineResult<client::MalwareScanResult>> malwareAnswer;
    std::optional<client::EngineResult<client::QuarantinedItem>> quarantineAnswer;
    std::optional<client::EngineResult<client::QuarantinedItem>> resolveAnswer;  // a put-back from the quarantine
    std::optional<client::EngineResult<client::TrashReport>> trashAnswer;       // a quarantined item to the Trash
    std::vector<client::QuarantinedItem> quarantinedList;
    std::atomic<int> ruleLoads{0};
    std::atomic<int> malwareScans{0};
    std::atomic<int> quarantines{0};
    std::atomic<int> quarantineReads{0};
    std::vector<std::string> lastMalwareRoots;

    // Guards ignoredPaths: the model reads and writes it off the main thread.
    std::mutex ignoredLock;

    // What was asked. The model asks the engine off the main thread only
    // (cancelling at quit aside): calls made on it are counted here.
    std::atomic<int> mainThreadCalls{0};
    std::atomic<int> scans{0};
    std::atomic<bool> toldGranted{false};
    std::atomic<bool> lastIncludeProjects{false};
    // The last scan's observer, kept to send a report the main thread gets late.
    std::shared_ptr<client::ScanObserver> lastObserver;

protected:
    void noteCall() {
        auto* app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread()) ++mainThreadCalls;
    }

private:
    std::mutex lock_;
    std::condition_variable opened_;
    bool closed_ = false;
};

// A junk item and a category, for building scripted scans.
client::JunkItem junkItem(std::string path, std::uint64_t bytes, bool selected);
client::JunkCategory junkCategory(std::string id, client::CategoryGroup group, std::vector<client::JunkItem> items,
                                  client::CategoryAction action = client::CategoryAction::moveToTrash);

}  // namespace kelvo::app::testing
