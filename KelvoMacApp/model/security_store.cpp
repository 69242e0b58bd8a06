#include "KelvoMacApp/model/security_store.h"

#include <QPointer>

#include <cctype>

#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"

namespace kelvo::app {

namespace {
// What the engine says of a path the plan may take: its refusal, else its size.
struct PlanCandidate {
    std::optional<std::string> refusal;
    std::uint64_t bytes = 0;
};

// Background work is set up outside coroutine bodies (see README).
QFuture<PlanCandidate> askEngine(QThreadPool& pool, std::shared_ptr<client::KelvoEngineProtocol> engine,
                                 std::string path) {
    return offMain(pool, [engine, path = std::move(path)] {
        PlanCandidate answer;
        answer.refusal = engine->refusal(path);
        if (!answer.refusal) answer.bytes = engine->pathSize(path).value_or(0);
        return answer;
    });
}
}  // namespace

std::string securityProgressText(security::Area area) {
    if (area == security::Area::settings) return "Checking Mac settings…";
    std::string title(security::title(area));
    for (char& c : title) c = char(std::tolower(static_cast<unsigned char>(c)));
    return "Checking " + title + "…";
}

SecurityStore::SecurityStore(AppModel& model, ObservationRegistrar& registrar, SecurityServices services)
    : model_(model),
      engine_(std::move(services.engine)),
      environment_(std::move(services.security)),
      scan_(std::move(services.scan)),
      defaults_(services.defaults),
      lookUpHost_(std::move(services.lookUpHost)),
      ownBundlePath_(std::move(services.ownBundlePath)),
      securityReport_(registrar, "securityReport"),
      securityState_(registrar, "securityState"),
      networkApps_(registrar, "networkApps"),
      networkUpdated_(registrar, "networkUpdated"),
      hostNames_(registrar, "hostNames") {}

std::function<void(security::Area)> SecurityStore::progressReporter() {
    QPointer<AppModel> self(&model_);
    SecurityStore* store = this;
    return [self, store](security::Area area) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, store, area] {
                if (!self || !store->securityState_.peek().isScanning()) return;
                store->securityState_.set(ScanState::scanning(securityProgressText(area)));
            },
            Qt::QueuedConnection);
    };
}

QFuture<security::SecurityReport> SecurityStore::runScanner(bool access) {
    auto progress = progressReporter();
    return offMain(model_.pool(), [scan = scan_, environment = environment_, access, progress] {
        return scan(environment, access ? security::FullDiskAccess::granted : security::FullDiskAccess::notGranted,
                    progress);
    });
}

QCoro::Task<> SecurityStore::runSecurityCheck() {
    if (securityState_.peek().isScanning()) co_return;
    // A permission granted a moment ago counts for this check.
    model_.refreshSystem();
    securityState_.set(ScanState::scanning(securityProgressText(security::Area::settings)));
    QPointer<AppModel> self(&model_);
    bool access = model_.fullDiskAccessNow() == FullDiskAccessStatus::granted;
    QFuture<security::SecurityReport> running = runScanner(access);
    security::SecurityReport report = co_await running;
    if (!self) co_return;
    auto checkedAt = report.checkedAt;
    // Both in this turn: observers see the new list and the finished state together.
    securityReport_.set(std::move(report));
    securityState_.set(ScanState::done(checkedAt));
}

QCoro::Task<> SecurityStore::addToPlan(std::string path, std::string category) {
    if (model_.basket().contains(path)) co_return;
    if (!engine_) {
        model_.basket().add(client::PlanEntry{.path = path, .bytes = 0, .category = category});
        co_return;
    }
    QPointer<AppModel> self(&model_);
    QFuture<PlanCandidate> asking = askEngine(model_.pool(), engine_, path);
    PlanCandidate candidate = co_await asking;
    if (!self || candidate.refusal) co_return;
    model_.basket().add(client::PlanEntry{.path = path, .bytes = candidate.bytes, .category = category});
}

}  // namespace kelvo::app
