/*
 * Answers engine calls from values a test has set beforehand and keeps a record of what was asked.
 * Each engine call first goes through noteCall, which counts it if it came on the main thread.
 * Both scans that wait take the same path: they keep the observer under lock_, send the sizing
 * reports, then wait on the gate and return the scripted answer. The gate has to be closed before
 * a scan reaches that wait, or the scan runs straight through. Operations with no answer set
 * return the "not scripted" error rather than a made-up success.
 */
#include "KelvoMacApp/tests/fake_engine.h"

namespace kelvo::app::testing {

namespace {
client::CallError notScripted() { return client::KelvoError::Failed("not scripted"); }
}  // namespace

void FakeEngine::closeGate() {
    std::lock_guard guard(lock_);
    closed_ = true;
}

void FakeEngine::openGate() {
    {
        std::lock_guard guard(lock_);
        closed_ = false;
    }
    // Wakes every waiter, because a junk scan and a malware scan can both be held by this one
    // gate.
    opened_.notify_all();
}

client::JunkScan FakeEngine::scanCleanup(bool includeProjects, std::shared_ptr<client::ScanObserver> observer) {
    noteCall();
    ++scans;
    lastIncludeProjects = includeProjects;
    {
        // The inner scope gives lock_ back before the reports go out and before it is taken again
        // below; std::mutex cannot be locked twice by one thread.
        std::lock_guard guard(lock_);
        lastObserver = observer;
    }
    for (auto [done, total] : sizingReports)
        if (observer) observer->sized(done, total);
    std::unique_lock guard(lock_);
    // The wait releases lock_ while it blocks, so openGate can get in to change closed_. If the
    // gate was never closed, the condition already holds and the scan does not block.
    opened_.wait(guard, [this] { return !closed_; });
    return junk;
}

client::EngineResult<void> FakeEngine::setIgnored(const std::string& path, bool ignored) {
    noteCall();
    std::lock_guard guard(ignoredLock);
    if (ignored) ignoredPaths.push_back(path);
    return {};
}

client::CleanupPlan FakeEngine::makePlan(const std::vector<client::PlanEntry>& entries, const std::string& source) {
    noteCall();
    client::CleanupPlan plan{"plan-1", 0, 0, source, entries, {}};
    // The plan's size is the sum of its entries: 200 and 100 bytes give 300, and no entries give
    // 0.
    for (const auto& entry : entries) plan.bytes += entry.bytes;
    return plan;
}

client::EngineResult<client::TrashReport> FakeEngine::confirmAndExecute(const std::string&) {
    noteCall();
    return std::unexpected(notScripted());
}
client::EngineResult<client::RulesInfo> FakeEngine::loadMalwareRules(const std::string&) {
    noteCall();
    ++ruleLoads;
    // value_or copies the scripted answer out, so it stays set and answers repeated calls alike.
    return rulesAnswer.value_or(std::unexpected(notScripted()));
}
client::EngineResult<client::QuarantinedItem> FakeEngine::quarantine(const std::string&, const std::string&) {
    noteCall();
    ++quarantines;
    return quarantineAnswer.value_or(std::unexpected(notScripted()));
}
client::EngineResult<client::RestoreResult> FakeEngine::restore(const std::string&) {
    noteCall();
    ++restores;
    return std::unexpected(notScripted());
}
client::EngineResult<client::QuarantinedItem> FakeEngine::restoreQuarantined(const std::string&) {
    noteCall();
    return resolveAnswer.value_or(std::unexpected(notScripted()));
}
client::EngineResult<client::MalwareScanResult> FakeEngine::scanMalware(const std::vector<std::string>& roots,
                                                                        std::shared_ptr<client::ScanObserver> observer) {
    noteCall();
    ++malwareScans;
    {
        std::lock_guard guard(lock_);
        lastObserver = observer;
        lastMalwareRoots = roots;
    }
    for (auto [done, total] : sizingReports)
        if (observer) observer->sized(done, total);
    std::unique_lock guard(lock_);
    opened_.wait(guard, [this] { return !closed_; });
    return malwareAnswer.value_or(std::unexpected(notScripted()));
}
client::EngineResult<client::MapSummary> FakeEngine::scanStorage(const std::string&,
                                                                 std::shared_ptr<client::ScanObserver>) {
    noteCall();
    return std::unexpected(notScripted());
}
client::EngineResult<client::TrashReport> FakeEngine::trashQuarantined(const std::string&) {
    noteCall();
    return trashAnswer.value_or(std::unexpected(notScripted()));
}

client::JunkItem junkItem(std::string path, std::uint64_t bytes, bool selected) {
    // Takes what follows the last slash: "/h/a.log" gives "a.log". Without a slash, rfind returns
    // npos, and adding 1 wraps to 0, so the whole path is the name. This must come before path is
    // moved from.
    std::string name = path.substr(path.rfind('/') + 1);
    return client::JunkItem{std::move(path), std::move(name), bytes, 1, 0, client::Safety::regenerates, selected, {}};
}

client::JunkCategory junkCategory(std::string id, client::CategoryGroup group, std::vector<client::JunkItem> items,
                                  client::CategoryAction action) {
    std::uint64_t bytes = 0;
    // Summed here because the items are moved into the category below.
    for (const auto& item : items) bytes += item.bytes;
    std::string name = id;
    return client::JunkCategory{std::move(id), std::move(name), group, client::Safety::regenerates, action, "",
                                std::move(items), bytes, 0};
}

}  // namespace kelvo::app::testing
