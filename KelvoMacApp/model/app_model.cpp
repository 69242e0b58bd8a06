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
QFuture<std::optional<int>> countSnapshotsOffMain(QThreadPool& pool, SystemProbes& probes) {
    return offMain(pool, [&probes] { return probes.countLocalSnapshots(); });
}
// The chats live beside the engine's data.
std::optional<std::string> threadFilePath(const std::optional<std::string>& dataDir) {
    if (!dataDir) return std::nullopt;
    return *dataDir + "/sidekick-threads.json";
}
}  // namespace

AppModel::EngineSession AppModel::openEngine(const AppEnvironment& environment) {
    if (!environment.dataDir)
        return {.engine = nullptr, .error = describe(client::KelvoError::Failed("no home folder for the data folder"))};
    auto opened = environment.openEngine(environment.home, *environment.dataDir);
    if (!opened) return {.engine = nullptr, .error = describe(opened.error())};
    return {.engine = std::move(*opened), .error = std::nullopt};
}

AppModel::AppModel(AppEnvironment environment, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      clock_(environment_.clock),
      home_(environment_.home),
      dataDir_(environment_.dataDir),
      // The stored start page is an initial value: nobody is told.
      page_(registrar_, "page", startPage(environment_.defaults)),
      session_(openEngine(environment_)),
      basket_(registrar_),
      cleanup_(*this, registrar_, session_.engine),
      storageMap_(*this, registrar_, session_.engine, environment_.home),
      runner_(*this, registrar_, session_.engine),
      sidekick_(environment_.defaults, environment_.clock, threadFilePath(environment_.dataDir), environment_.sidekick,
                &page_),
      photos_(*this, registrar_, environment_.dataDir, environment_.photos),
      security_(*this, registrar_,
                {.engine = session_.engine,
                 .security = environment_.security,
                 .scan = environment_.runSecurityScan,
                 .defaults = environment_.defaults,
                 .lookUpHost = environment_.lookUpHost,
                 .ownBundlePath = environment_.uninstall.ownBundlePath}),
      uninstall_(*this, registrar_, session_.engine, environment_.uninstall),
      malware_(*this, registrar_, session_.engine, environment_.malware),
      intents_(*this, session_.engine, environment_.timers),
      agents_(*this, registrar_, environment_.defaults) {
    sidekick_.setModel(this);
    listenToPathNotices();
}

AppModel::~AppModel() {
    // Calls waiting on the model get an error reply instead of a model that is going.
    agents_.stop();
    sidekick_.quit();
    // Quitting during a long scan would otherwise wait for the whole scan.
    cleanup_.cancelScan();
    storageMap_.cancelScan();
    executors_.pool().waitForDone();
}

void AppModel::setPage(Page page) {
    Page old = page_.peek();
    if (page == old) return;
    page_.set(page);
    // A subject belongs to the page it was picked on; the next page starts
    // idle, so no inspector shows another page's subject or its actions.
    inspected_.set(std::nullopt);
    // One way only: the assistant changes its mode, never the page back.
    sidekick_.pageChanged(old, page);
}

QCoro::Task<> AppModel::start() {
    QPointer<AppModel> self(this);
    refreshSystem();
    agents_.applyAgentsSetting();
    // A question handed to the assistant at start; the key is never written.
    if (auto ask = environment_.defaults.string("KelvoSidekickAsk")) {
        sidekick_.open();
        sidekick_.newThread();
        sidekick_.send(*ask, true);
    }
    co_await runner_.loadHistory();
    if (!self) co_return;
    co_await cleanup_.scanCleanup();
}

void AppModel::refreshSystem() {
    disk_.set(environment_.probes.readDisk());
    FullDiskAccessStatus before = fullDiskAccess_.peek();
    FullDiskAccessStatus now = environment_.probes.checkFullDiskAccess();
    fullDiskAccess_.set(now);
    if (before == FullDiskAccessStatus::notGranted && now == FullDiskAccessStatus::granted &&
        cleanup_.cleanupState().isDone())
        QTimer::singleShot(0, this, [this] { cleanup_.scanCleanup(); });
    QTimer::singleShot(0, this, [this] { countSnapshots(); });
}

QCoro::Task<> AppModel::countSnapshots() {
    QPointer<AppModel> self(this);
    QFuture<std::optional<int>> counting = countSnapshotsOffMain(executors_.pool(), environment_.probes);
    std::optional<int> count = co_await counting;
    if (!self || !disk_.peek()) co_return;
    // The same count again (none, where the system has no snapshot tool) tells nobody.
    std::optional<DiskInfo> counted = disk_.peek();
    counted->localSnapshots = count;
    disk_.set(std::move(counted));
}

void AppModel::forgetInspectedItem(const std::string& path) {
    if (const auto& subject = inspected_.peek())
        if (const auto* item = std::get_if<Inspected::Item>(&subject->value); item && item->path == path)
            inspected_.set(std::nullopt);
}

void AppModel::forgetInspectedNode() {
    if (const auto& subject = inspected_.peek(); subject && std::holds_alternative<Inspected::Node>(subject->value))
        inspected_.set(std::nullopt);
}

void AppModel::listenToPathNotices() {
    pathNotices_.listen([this](const PathNotice& notice) { basket_.hear(notice); });
    pathNotices_.listen([this](const PathNotice& notice) { cleanup_.hear(notice); });
    pathNotices_.listen([this](const PathNotice& notice) { storageMap_.hear(notice); });
    pathNotices_.listen([this](const PathNotice& notice) { uninstall_.hear(notice); });
    pathNotices_.listen([this](const PathNotice& notice) { security_.hear(notice); });
    pathNotices_.listen([this](const PathNotice& notice) { malware_.hear(notice); });
}

}  // namespace kelvo::app
