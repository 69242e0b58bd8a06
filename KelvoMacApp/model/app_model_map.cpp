// The storage map: the walk, browsing the walked tree and ticking nodes into
// the plan.
#include <QPointer>

#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/error_description.h"
#include "KelvoMacApp/model/progress_relay.h"
#include "KelvoMacCore/format.h"
#include "KelvoMacCore/locale_numbers.h"

namespace kelvo::app {

namespace {
constexpr std::uint32_t largeFilesLimit = 200;
constexpr std::uint64_t largeFileMinBytes = 50'000'000;

std::string walkedText(std::uint64_t files, std::uint64_t bytes) {
    return maccore::localeInteger(std::int64_t(files)) + " files · " + format::bytes(bytes);
}
}  // namespace

// A call during a running scan returns before the root is stored, so it changes nothing. A root
// that is given stays in `mapRoot`, and a later call without one walks that same folder again.
QCoro::Task<> AppModel::scanMap(std::optional<std::string> root) {
    if (!engine_ || mapState.peek().isScanning()) co_return;
    if (root) mapRoot.set(*root);
    std::string walked = mapRoot.peek();
    std::string shownRoot = format::path(walked, home_);
    mapState.set(ScanState::scanning("Reading " + shownRoot + "…"));
    engine_->setFullDiskAccess(fullDiskAccess.peek() == FullDiskAccessStatus::granted);
    // The walk can outlast the model, so this guard is tested straight after the wait, before any
    // member is touched.
    QPointer<AppModel> self(this);
    QFuture<client::EngineResult<client::MapSummary>> running = runMapScan(walked);
    client::EngineResult<client::MapSummary> outcome = co_await running;
    if (!self) co_return;
    if (!outcome) {
        errorMessage.set("Couldn't read " + shownRoot + ": " + describe(outcome.error()));
        mapState.set(ScanState::idle());
        co_return;
    }
    applyMapScan(std::move(*outcome));
}

QFuture<client::EngineResult<client::MapSummary>> AppModel::runMapScan(std::string root) {
    QPointer<AppModel> self(this);
    auto relay = std::make_shared<ProgressRelay>(
        clock_,
        [self](std::uint64_t files, std::uint64_t bytes) {
            // Progress that arrives after the scan ended is dropped, so it can't put a done or
            // idle map back into scanning.
            if (self && self->mapState.peek().isScanning())
                self->mapState.set(ScanState::scanning(walkedText(files, bytes)));
        },
        nullptr);
    return offMain(pool_, [engine = engine_, root = std::move(root), relay] { return engine->scanStorage(root, relay); });
}

void AppModel::applyMapScan(client::MapSummary summary) {
    mapSummary.set(std::move(summary));
    if (auto root = engine_->mapNode(0)) {
        mapStack.set({*root});
        mapChildren.set(engine_->mapChildren(0));
        // Node ids name positions in the tree just replaced: a node kept in
        // the inspector would now show, ring and plan some other file.
        if (const auto& subject = inspected.peek(); subject && std::holds_alternative<Inspected::Node>(subject->value))
            inspected.set(std::nullopt);
    }
    largestFiles.set(engine_->mapLargestFiles(largeFilesLimit, largeFileMinBytes));
    // Set last, so whoever sees done also finds the new summary, children and largest files.
    mapState.set(ScanState::done(clock_.now()));
}

// Goes down into a folder: the node joins the stack and its children are listed. A node without
// children is ignored.
void AppModel::open(const client::MapNode& node) {
    if (!engine_ || node.childCount == 0) return;
    mapStack.edit([&](auto& stack) { stack.push_back(node); });
    mapChildren.set(engine_->mapChildren(node.id));
    inspected.set(std::nullopt);
}

// `index` counts from the root: with four folders on the stack, 1 keeps entries 0 and 1 and lists
// the children of entry 1. The bounds check also means the resize can only shrink the stack, and
// that `back()` has an element to read.
void AppModel::goUp(std::size_t index) {
    if (!engine_ || index >= mapStack.peek().size()) return;
    auto stack = mapStack.peek();
    stack.resize(index + 1);
    std::uint32_t id = stack.back().id;
    mapStack.set(std::move(stack));
    mapChildren.set(engine_->mapChildren(id));
    inspected.set(std::nullopt);
}

void AppModel::togglePlan(const client::MapNode& node) {
    // Tested before the engine's refusal, so a path that is already ticked can be unticked
    // whatever the engine says of it now.
    if (selection.peek().contains(node.path)) {
        selection.edit([&](auto& entries) { entries.erase(node.path); });
        return;
    }
    if (engine_ && engine_->refusal(node.path)) return;
    selection.edit([&](auto& entries) { entries.emplace(node.path, client::PlanEntry{node.path, node.bytes, std::nullopt}); });
}

}  // namespace kelvo::app
