/*
 * Walks a folder tree and browses the result. Scans and listings run on the pool and come back as
 * one MapAnswer, which the waiting coroutine puts into the tracked fields. A walk replaces the
 * whole map; a browse replaces the crumbs and children and adds refusals. The scanning state
 * admits one walk at a time, and `browsing_` numbers the requests so that a late browse answer is
 * dropped. Paths put back during a walk wait in a list until it has been applied.
 */
#include "KelvoMacApp/model/storage_map_store.h"

#include <QPointer>

#include <algorithm>
#include <utility>

#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/error_description.h"
#include "KelvoMacApp/model/progress_relay.h"
#include "KelvoMacCore/format.h"
#include "KelvoMacCore/locale_numbers.h"

namespace kelvo::app {

namespace {
constexpr std::uint32_t largeFilesLimit = 200;
// Decimal: 50 MB, not 50 MiB, which would be 52,428,800.
constexpr std::uint64_t largeFileMinBytes = 50'000'000;

std::string walkedText(std::uint64_t files, std::uint64_t bytes) {
    return maccore::localeInteger(std::int64_t(files)) + " files · " + format::bytes(bytes);
}

// Only refused nodes get an entry, so a shown node missing from the map may move. A path met
// twice, as a child and as a large file, keeps its first reason.
void addRefusals(client::KelvoEngineProtocol& engine, const std::vector<client::MapNode>& nodes,
                 std::map<std::string, std::string>& refusals) {
    for (const auto& node : nodes)
        if (auto refused = engine.refusal(node.path)) refusals.emplace(node.path, std::move(*refused));
}

// Background work is set up outside coroutine bodies (see README).
QFuture<MapAnswer> readChildren(QThreadPool& pool, std::shared_ptr<client::KelvoEngineProtocol> engine, std::uint32_t id) {
    return offMain(pool, [engine, id] {
        MapAnswer answer;
        answer.children = engine->mapChildren(id);
        addRefusals(*engine, answer.children, answer.refusals);
        return answer;
    });
}
}  // namespace

StorageMapStore::StorageMapStore(AppModel& model, ObservationRegistrar& registrar, std::string home)
    : model_(model),
      mapState_(registrar, "mapState"),
      mapSummary_(registrar, "mapSummary"),
      mapStack_(registrar, "mapStack"),
      mapChildren_(registrar, "mapChildren"),
      largestFiles_(registrar, "largestFiles"),
      mapRoot_(registrar, "mapRoot", std::move(home)),
      refusals_(registrar, "mapRefusals") {}

// An unknown path also answers none, so the answer means something only for nodes shown now.
std::optional<std::string> StorageMapStore::refusal(const std::string& path) const {
    const auto& refusals = refusals_.get();
    auto found = refusals.find(path);
    if (found == refusals.end()) return std::nullopt;
    return found->second;
}

std::optional<client::MapNode> StorageMapStore::node(std::uint32_t id) const {
    // All three getters run before the search starts, so the observer is tied to every list even
    // when the first one has the node.
    for (const auto* list : {&mapStack_.get(), &mapChildren_.get(), &largestFiles_.get()})
        for (const auto& node : *list)
            if (node.id == id) return node;
    return std::nullopt;
}

QCoro::Task<std::optional<std::string>> StorageMapStore::scanMap(std::optional<std::string> root) {
    // None here means that no walk was started, not that one succeeded.
    if (!model_.engine_ || mapState_.peek().isScanning()) co_return std::nullopt;
    // Set before the walk, which takes its root from this field.
    if (root) mapRoot_.set(*root);
    co_return co_await walk({});
}

void StorageMapStore::hear(const PathNotice& notice) {
    if (notice.kind == PathNotice::Kind::moved)
        dropMoved(notice.paths);
    else
        rescanAfterPutBack({notice.paths.begin(), notice.paths.end()});
}

void StorageMapStore::rescanAfterPutBack(const std::vector<std::string>& restored) {
    if (!model_.engine_) return;
    // The walk may already have passed these folders, so its result can't be relied on to hold
    // them.
    if (mapState_.peek().isScanning()) {
        putBackDuringWalk_.insert(putBackDuringWalk_.end(), restored.begin(), restored.end());
        return;
    }
    // No walk has succeeded yet, so there is no map to refresh.
    if (!mapSummary_.peek()) return;
    const std::string& root = mapRoot_.peek();
    // With the slash, root "/home/a" does not claim "/home/ab/x"; root "/" already ends in one and
    // stays as it is.
    std::string prefix = root.ends_with('/') ? root : root + "/";
    bool inside = std::any_of(restored.begin(), restored.end(),
                              [&](const std::string& path) { return path == root || path.starts_with(prefix); });
    if (!inside) return;
    std::vector<std::string> reopen;
    const auto& stack = mapStack_.peek();
    // Starts at 1 because crumb 0 is the root, which the walk puts back itself.
    for (std::size_t index = 1; index < stack.size(); ++index) reopen.push_back(stack[index].path);
    // Not awaited: the task runs on by itself, and a failure is still shown through the model's
    // error.
    walk(std::move(reopen));
}

QCoro::Task<std::optional<std::string>> StorageMapStore::walk(std::vector<std::string> reopen) {
    std::string walked = mapRoot_.peek();
    std::string shownRoot = format::path(walked, model_.home());
    // Set before the first wait, so a second call already finds a walk running.
    mapState_.set(ScanState::scanning("Reading " + shownRoot + "…"));
    bool access = model_.fullDiskAccess_.peek() == FullDiskAccessStatus::granted;
    QPointer<AppModel> self(&model_);
    QFuture<MapAnswer> running = runMapScan(walked, access, std::move(reopen));
    MapAnswer answer = co_await running;
    // The model may have gone during the wait; no member may be touched before this check.
    if (!self) co_return std::nullopt;
    if (!answer.summary) {
        std::string failure = "Couldn't read " + shownRoot + ": " + describe(answer.summary.error());
        model_.reportError(failure);
        // After a failure the lists and summary of the last good walk stay as they were.
        mapState_.set(ScanState::idle());
        co_return failure;
    }
    applyMapScan(std::move(answer));
    // The list is emptied first, so paths put back during the walk this may start collect in a
    // fresh one.
    if (!putBackDuringWalk_.empty()) rescanAfterPutBack(std::exchange(putBackDuringWalk_, {}));
    co_return std::nullopt;
}

QFuture<MapAnswer> StorageMapStore::runMapScan(std::string root, bool access, std::vector<std::string> reopen) {
    QPointer<AppModel> self(&model_);
    StorageMapStore* store = this;
    auto relay = std::make_shared<ProgressRelay>(
        model_.clock(),
        [self, store](std::uint64_t files, std::uint64_t bytes) {
            // Progress that arrives after the walk ended must not turn a finished state back into
            // scanning.
            if (self && store->mapState_.peek().isScanning())
                store->mapState_.set(ScanState::scanning(walkedText(files, bytes)));
        },
        nullptr);
    return offMain(model_.pool(), [engine = model_.engine_, root = std::move(root), access, relay,
                                   reopen = std::move(reopen)] {
        engine->setFullDiskAccess(access);
        MapAnswer answer;
        answer.summary = engine->scanStorage(root, relay);
        if (!answer.summary) return answer;
        answer.root = engine->mapNode(0);
        if (answer.root) {
            answer.stack = {*answer.root};
            answer.children = engine->mapChildren(0);
            // Node ids changed with the walk: the open folders are found again by path.
            for (const auto& path : reopen) {
                auto found = std::find_if(answer.children.begin(), answer.children.end(),
                                          [&](const client::MapNode& child) { return child.path == path; });
                // Each path is sought among the children of the folder before it, so the first gap
                // ends the search. With /a, /a/b and /a/b/c open and /a/b gone, the map shows /a.
                if (found == answer.children.end() || found->childCount == 0) break;
                // Copied before the next line replaces the list `found` points into.
                answer.stack.push_back(*found);
                answer.children = engine->mapChildren(found->id);
            }
        }
        answer.largestFiles = engine->mapLargestFiles(largeFilesLimit, largeFileMinBytes);
        addRefusals(*engine, answer.stack, answer.refusals);
        addRefusals(*engine, answer.children, answer.refusals);
        addRefusals(*engine, answer.largestFiles, answer.refusals);
        return answer;
    });
}

void StorageMapStore::applyMapScan(MapAnswer answer) {
    // Drops any browse still under way: its node ids belong to the tree this walk replaced.
    ++browsing_;
    mapSummary_.set(std::move(*answer.summary));
    refusals_.set(std::move(answer.refusals));
    if (answer.root) {
        mapStack_.set(std::move(answer.stack));
        mapChildren_.set(std::move(answer.children));
        // Node ids name positions in the tree just replaced: a node kept in
        // the inspector would now show, ring and plan some other file.
        model_.forgetInspectedNode();
    }
    largestFiles_.set(std::move(answer.largestFiles));
    mapState_.set(ScanState::done(model_.clock().now()));
}

// Files and empty folders have no children and are ignored. The longer stack is a copy; the shown
// crumbs change only once the children have arrived.
QCoro::Task<> StorageMapStore::open(client::MapNode node) {
    if (!model_.engine_ || node.childCount == 0) co_return;
    auto stack = mapStack_.peek();
    stack.push_back(std::move(node));
    co_await browse(std::move(stack));
}

QCoro::Task<> StorageMapStore::goUp(std::size_t index) {
    if (!model_.engine_ || index >= mapStack_.peek().size()) co_return;
    auto stack = mapStack_.peek();
    // With four crumbs, index 1 keeps the first two.
    stack.resize(index + 1);
    co_await browse(std::move(stack));
}

// `stack` must not be empty; both callers see to that. Of two quick clicks numbered 5 and 6, the
// answer to 5 finds `browsing_` at 6 and is dropped, whichever arrives first.
QCoro::Task<> StorageMapStore::browse(std::vector<client::MapNode> stack) {
    std::uint64_t request = ++browsing_;
    QPointer<AppModel> self(&model_);
    QFuture<MapAnswer> reading = readChildren(model_.pool(), model_.engine_, stack.back().id);
    MapAnswer answer = co_await reading;
    if (!self || request != browsing_) co_return;
    // Merged, not replaced: the crumbs and the largest files still need the refusals read earlier.
    if (!answer.refusals.empty()) refusals_.edit([&](auto& refusals) { refusals.merge(answer.refusals); });
    mapStack_.set(std::move(stack));
    mapChildren_.set(std::move(answer.children));
    model_.inspect(std::nullopt);
}

void StorageMapStore::togglePlan(const client::MapNode& node) {
    model_.basket().toggle(node, refusals_.peek().contains(node.path));
}

void StorageMapStore::dropMoved(const std::unordered_set<std::string>& moved) {
    for (auto* list : {&mapChildren_, &largestFiles_}) {
        auto kept = list->peek();
        // Set only when something was erased, so a notice about other paths leaves the field
        // alone.
        if (std::erase_if(kept, [&](const auto& node) { return moved.contains(node.path); }) > 0) list->set(std::move(kept));
    }
}

// Only asks the engine to stop; the state changes when the walk's own answer comes back.
void StorageMapStore::cancelScan() {
    if (model_.engine_ && mapState_.peek().isScanning()) model_.engine_->cancel();
}

}  // namespace kelvo::app
