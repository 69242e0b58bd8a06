#include "KelvoMacApp/model/app_model.h"

#include <QPointer>
#include <QTimer>


#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/error_description.h"

namespace kelvo::app {

namespace {
Page startPage(const platform::Defaults& defaults) {
    auto stored = defaults.string("KelvoPage");
    if (!stored) return Page::overview;
    return pageFromRaw(*stored).value_or(Page::overview);
}

// Background work is set up outside coroutine bodies: g++ 12 mishandles
// lambdas with non-trivial captures made inside a coroutine.
QFuture<std::vector<client::HistoryBatch>> readHistory(QThreadPool& pool,
                                                       std::shared_ptr<client::KelvoEngineProtocol> engine) {
    return offMain(pool, [engine] { return engine->history(); });
}

QFuture<std::optional<int>> countSnapshotsOffMain(QThreadPool& pool, SystemProbes& probes) {
    return offMain(pool, [&probes] { return probes.countLocalSnapshots(); });
}
}  // namespace

AppModel::AppModel(AppEnvironment environment, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      clock_(environment_.clock),
      home_(environment_.home),
      dataDir_(environment_.dataDir),
      // The stored start page is an initial value: nobody is told.
      page_(registrar_, "page", startPage(environment_.defaults)),
      mapRoot(registrar_, "mapRoot", environment_.home),
      sidekick_(environment_.defaults),
      photos_(environment_.dataDir) {
    if (!dataDir_) {
        engineError_ = describe(client::KelvoError::Failed("no home folder for the data folder"));
    } else {
        auto opened = environment_.openEngine(home_, *dataDir_);
        if (opened)
            engine_ = std::move(*opened);
        else
            engineError_ = describe(opened.error());
    }
    sidekick_.setModel(this);
    if (page_.peek() == Page::sidekick)
        sidekick_.setMode(Sidekick::Mode::full);
    else if (sidekick_.mode() == Sidekick::Mode::full)
        setPage(Page::sidekick);
}

AppModel::~AppModel() {
    // Quitting during a long scan would otherwise wait for the whole scan.
    if (engine_ && (cleanupState.peek().isScanning() || mapState.peek().isScanning())) engine_->cancel();
    pool_.waitForDone();
}

void AppModel::setPage(Page page) {
    Page old = page_.peek();
    if (page == old) return;
    page_.set(page);
    sidekick_.pageChanged(old, page);
}

QCoro::Task<> AppModel::start() {
    QPointer<AppModel> self(this);
    refreshSystem();
    if (engine_) {
        QFuture<std::vector<client::HistoryBatch>> reading = readHistory(pool_, engine_);
        std::vector<client::HistoryBatch> batches = co_await reading;
        if (!self) co_return;
        history.set(std::move(batches));
    }
    co_await scanCleanup();
}

void AppModel::refreshSystem() {
    disk.set(environment_.probes.readDisk());
    FullDiskAccessStatus before = fullDiskAccess.peek();
    FullDiskAccessStatus now = environment_.probes.checkFullDiskAccess();
    fullDiskAccess.set(now);
    if (before == FullDiskAccessStatus::notGranted && now == FullDiskAccessStatus::granted &&
        cleanupState.peek().isDone())
        QTimer::singleShot(0, this, [this] { scanCleanup(); });
    QTimer::singleShot(0, this, [this] { countSnapshots(); });
}

QCoro::Task<> AppModel::countSnapshots() {
    QPointer<AppModel> self(this);
    QFuture<std::optional<int>> counting = countSnapshotsOffMain(pool_, environment_.probes);
    std::optional<int> count = co_await counting;
    if (!self || !disk.peek()) co_return;
    disk.edit([&](std::optional<DiskInfo>& info) { info->localSnapshots = count; });
}

void AppModel::showNextProposal() {
    if (reviewingPlan.peek() || agentQueue.peek().empty()) return;
    AgentProposal next = agentQueue.peek().front();
    agentQueue.edit([](auto& queue) { queue.erase(queue.begin()); });
    reviewingProposal.set(next);
    reviewingPlan.set(next.plan);
}

std::size_t waitingProposals(const AppModel& model) {
    return model.agentQueue.get().size() + (model.reviewingProposal.get() ? 1 : 0);
}

}  // namespace kelvo::app
