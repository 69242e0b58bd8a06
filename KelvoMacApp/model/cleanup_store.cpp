/*
 * Runs the junk scan on the model's pool and keeps its result in tracked values that the pages
 * read. `scanCleanup` captures the settings, waits for `runJunkScan` and hands the result to
 * `applyJunkScan`, which fills the lists and the model's basket; `cleanupState_` allows one scan
 * at a time. Moved or ignored paths are cut out of the lists without a scan, while paths put back
 * ask for a new one. Reads and writes of the ignore list take the serial executor instead, which
 * keeps them in order.
 */
#include "KelvoMacApp/model/cleanup_store.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <utility>

#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/progress_relay.h"

namespace kelvo::app {

namespace {
bool isMovable(const client::JunkCategory& category) {
    return category.action == client::CategoryAction::moveToTrash;
}

std::string sizingText(std::uint64_t done, std::uint64_t total) {
    QLocale locale;
    return "Sizing " + locale.toString(qulonglong(done)).toStdString() + " of " +
           locale.toString(qulonglong(total)).toStdString() + " items…";
}
}  // namespace

CleanupStore::CleanupStore(AppModel& model, ObservationRegistrar& registrar, EngineHandle engine)
    : model_(model),
      engine_(std::move(engine)),
      categories_(registrar, "categories"),
      cleanupState_(registrar, "cleanupState"),
      includeProjects_(registrar, "includeProjects", true),
      needsAccess_(registrar, "needsAccess"),
      ignored_(registrar, "ignored") {}

QCoro::Task<> CleanupStore::scanCleanup() {
    if (!engine_ || cleanupState_.peek().isScanning()) co_return;
    cleanupState_.set(ScanState::scanning("Looking for junk…"));
    // The guard watches the model and stands for the store as well, so the store must live as long
    // as the model does.
    QPointer<AppModel> self(&model_);
    bool access = model_.fullDiskAccessNow() == FullDiskAccessStatus::granted;
    QFuture<client::JunkScan> running = runJunkScan(includeProjects_.peek(), access);
    client::JunkScan scan = co_await running;
    if (!self) co_return;
    applyJunkScan(std::move(scan));
    // The flag is cleared before the new scan starts, so several put-backs during one scan lead to
    // a single follow-up. The state is done by now, otherwise `scanCleanup` would refuse.
    if (std::exchange(rescanWanted_, false)) scanCleanup();
}

QFuture<client::JunkScan> CleanupStore::runJunkScan(bool includeProjects, bool access) {
    QPointer<AppModel> self(&model_);
    CleanupStore* store = this;
    auto relay = std::make_shared<ProgressRelay>(model_.clock(), nullptr, [self, store](std::uint64_t done, std::uint64_t total) {
        if (self && store->cleanupState_.peek().isScanning())
            store->cleanupState_.set(ScanState::scanning(sizingText(done, total)));
    });
    return offMain(model_.pool(), [engine = engine_, includeProjects, access, relay] {
        // Set in the same task as the scan and just before it, so the engine has the access value
        // read when this scan was asked for.
        engine->setFullDiskAccess(access);
        return engine->scanCleanup(includeProjects, relay);
    });
}

void CleanupStore::applyJunkScan(client::JunkScan scan) {
    needsAccess_.set(scan.needsAccess);
    auto sorted = scan.categories;
    // Largest first; categories of equal size keep the order the scan gave them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
    categories_.set(std::move(sorted));
    model_.basket().takeScan(scan);
    cleanupState_.set(ScanState::done(model_.clock().now()));
    model_.refreshSystem();
}

std::vector<client::JunkCategory> CleanupStore::categoriesIn(Page page) const {
    auto belongs = [page](client::CategoryGroup group) {
        using G = client::CategoryGroup;
        if (page == Page::system) return group == G::system || group == G::downloads;
        if (page == Page::developer) return group == G::developer || group == G::ai;
        // Other pages show no junk, so they get an empty list.
        return false;
    };
    std::vector<client::JunkCategory> shown;
    for (const auto& category : categories_.get())
        if (belongs(category.group)) shown.push_back(category);
    return shown;
}

std::optional<client::JunkCategory> CleanupStore::category(const std::string& id) const {
    for (const auto& category : categories_.get())
        if (category.id == id) return category;
    return std::nullopt;
}

std::uint64_t CleanupStore::reclaimable() const {
    std::uint64_t sum = 0;
    for (const auto& category : categories_.get())
        if (isMovable(category)) sum += category.bytes;
    return sum;
}

void CleanupStore::setIncludeProjects(bool on) { includeProjects_.set(on); }

QCoro::Task<> CleanupStore::ignore(std::string path) {
    std::unordered_set<std::string> gone{path};
    // The item leaves the basket, the lists and the inspector before the engine is asked, so it
    // disappears at once and also without an engine.
    model_.basket().dropMoved(gone);
    dropMoved(gone);
    model_.forgetInspectedItem(path);
    if (!engine_) co_return;
    // A failure to store the ignore list is dropped: the item still leaves
    // the lists until the next scan. The ignore list's reads and writes go
    // through the serial queue: an ignore and a "show again" of one path
    // reach the engine in the order asked.
    QFuture<client::EngineResult<void>> writing =
        offMain(model_.executors().serial(), &client::KelvoEngineProtocol::setIgnored, engine_, std::move(path), true);
    co_await writing;
}

QCoro::Task<> CleanupStore::loadIgnored() {
    if (!engine_) co_return;
    QPointer<AppModel> self(&model_);
    QFuture<std::vector<std::string>> reading =
        offMain(model_.executors().serial(), &client::KelvoEngineProtocol::ignored, engine_);
    std::vector<std::string> paths = co_await reading;
    if (!self) co_return;
    ignored_.set(std::move(paths));
}

QCoro::Task<> CleanupStore::showAgain(std::string path) {
    if (!engine_) co_return;
    QPointer<AppModel> self(&model_);
    QFuture<client::EngineResult<void>> writing =
        offMain(model_.executors().serial(), &client::KelvoEngineProtocol::setIgnored, engine_, std::move(path), false);
    co_await writing;
    // `loadIgnored` reads members as soon as it starts, so the model has to be checked first.
    if (!self) co_return;
    co_await loadIgnored();
}

void CleanupStore::hear(const PathNotice& notice) {
    if (notice.kind == PathNotice::Kind::moved)
        dropMoved(notice.paths);
    else
        rescanAfterPutBack();
}

// Before any scan has finished the state is idle and nothing is listed, so a put-back starts
// nothing.
void CleanupStore::rescanAfterPutBack() {
    if (cleanupState_.peek().isScanning())
        rescanWanted_ = true;
    else if (cleanupState_.peek().isDone())
        scanCleanup();
}

void CleanupStore::dropMoved(const std::unordered_set<std::string>& moved) {
    std::vector<client::JunkCategory> rebuilt;
    for (auto category : categories_.peek()) {
        std::erase_if(category.items, [&](const auto& item) { return moved.contains(item.path); });
        if (category.items.empty()) continue;
        // Recounted from the items left, so `reclaimable` no longer includes what moved.
        category.bytes = 0;
        for (const auto& item : category.items) category.bytes += item.bytes;
        rebuilt.push_back(std::move(category));
    }
    categories_.set(std::move(rebuilt));
}

void CleanupStore::cancelScan() {
    // Only tells the engine to stop; the state changes when the waiting `scanCleanup` gets its
    // result.
    if (engine_ && cleanupState_.peek().isScanning()) engine_->cancel();
}

}  // namespace kelvo::app
