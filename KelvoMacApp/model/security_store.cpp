/*
 * Runs the security check on the model's pool and keeps its report in step with files that move. A
 * check goes from the scanner, whose progress is queued back to the main thread, to `publish` and
 * then the finished state. Between checks `hear` takes findings out of the report and remembers
 * their paths in `movedAway_`; the return of such a path starts another check, or sets
 * `recheckWanted_` while one runs. `addToPlan` asks the engine on the same pool before it touches
 * the basket. Each coroutine looks at its QPointer to the model after waiting, before using any
 * member again.
 */
#include "KelvoMacApp/model/security_store.h"

#include <QPointer>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>

#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacCore/format.h"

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
    // The task holds its own shared pointer and path, so both outlast the caller's wait. A refused
    // path is never measured, and a size the engine can't give counts as 0.
    return offMain(pool, [engine, path = std::move(path)] {
        PlanCandidate answer;
        answer.refusal = engine->refusal(path);
        if (!answer.refusal) answer.bytes = engine->pathSize(path).value_or(0);
        return answer;
    });
}

// The paths a finding stands for: its own and the file its trash action offers.
std::vector<std::string> pathsOf(const security::Finding& finding) {
    // May come back empty, or with the same path twice; callers only test membership or insert
    // into a set, so neither matters.
    std::vector<std::string> paths;
    if (finding.path) paths.push_back(*finding.path);
    for (const security::FindingAction& action : finding.actions)
        if (action.kind == security::FindingAction::Kind::trash) paths.push_back(action.payload);
    return paths;
}
}  // namespace

std::string securityProgressText(security::Area area) {
    if (area == security::Area::settings) return "Checking Mac settings…";
    std::string title(security::title(area));
    // The cast is needed because `std::tolower` is undefined for a negative `char`, which bytes
    // outside ASCII can be.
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
                // Checked when the queued call runs, not when it was posted: by then the model may
                // be gone or the check finished.
                if (!self || !store->securityState_.peek().isScanning()) return;
                store->securityState_.set(ScanState::scanning(securityProgressText(area)));
            },
            Qt::QueuedConnection);
    };
}

QFuture<std::shared_ptr<security::SecurityReport>> SecurityStore::runScanner(bool access) {
    auto progress = progressReporter();
    // The scanner and its environment are copied into the task, so the worker doesn't reach into
    // the store for them.
    return offMain(model_.pool(), [scan = scan_, environment = environment_, access, progress] {
        return std::make_shared<security::SecurityReport>(
            scan(environment, access ? security::FullDiskAccess::granted : security::FullDiskAccess::notGranted,
                 progress));
    });
}

void SecurityStore::publish(security::SecurityReport report) {
    if (securityReport_.peek() == report) return;
    auto replaced = std::make_shared<std::optional<security::SecurityReport>>(std::move(report));
    // After the swap `replaced` holds the former report, or an empty optional after the first
    // check, and the pool task lets go of it.
    securityReport_.edit([&](std::optional<security::SecurityReport>& held) { std::swap(held, *replaced); });
    // Hundreds of findings: their frees would hold the list's update back.
    model_.pool().start([replaced = std::move(replaced)]() mutable { replaced.reset(); });
}

QCoro::Task<> SecurityStore::runSecurityCheck() {
    if (securityState_.peek().isScanning()) co_return;
    // A permission granted a moment ago counts for this check.
    model_.refreshSystem();
    // Set before the first wait, so a second call made meanwhile returns at the guard above.
    securityState_.set(ScanState::scanning(securityProgressText(security::Area::settings)));
    QPointer<AppModel> self(&model_);
    bool access = model_.fullDiskAccessNow() == FullDiskAccessStatus::granted;
    QFuture<std::shared_ptr<security::SecurityReport>> running = runScanner(access);
    std::shared_ptr<security::SecurityReport> report = co_await running;
    if (!self) co_return;
    // Read now because the report is moved from below.
    auto checkedAt = report->checkedAt;
    // Both in this turn: observers see the new list and the finished state together.
    movedAway_.clear();
    publish(std::move(*report));
    securityState_.set(ScanState::done(checkedAt));
    // The flag is cleared before the new check starts, so several notices during one scan lead to
    // a single repeat. The state must already be done here, or the repeat would return at once.
    if (std::exchange(recheckWanted_, false)) runSecurityCheck();
}

QCoro::Task<StoreOutcome> SecurityStore::addToPlan(std::string path, std::string category) {
    if (model_.basket().contains(path)) co_return StoreOutcome::unchanged();
    // With no engine to refuse or measure, the entry joins with 0 bytes.
    if (!engine_) {
        model_.basket().add(client::PlanEntry{.path = path, .bytes = 0, .category = category});
        co_return StoreOutcome::went({path});
    }
    QPointer<AppModel> self(&model_);
    QFuture<PlanCandidate> asking = askEngine(model_.pool(), engine_, path);
    PlanCandidate candidate = co_await asking;
    if (!self) co_return StoreOutcome::unchanged();
    if (candidate.refusal) {
        // Said, not swallowed: the button would otherwise do nothing.
        model_.reportError("Kelvo won't add " + format::path(path, model_.home()) + " to the plan: " + *candidate.refusal);
        co_return StoreOutcome::went({}, {client::PathIssue{.path = path, .reason = *candidate.refusal}});
    }
    model_.basket().add(client::PlanEntry{.path = path, .bytes = candidate.bytes, .category = category});
    co_return StoreOutcome::went({path});
}

void SecurityStore::hear(const PathNotice& notice) {
    if (notice.kind == PathNotice::Kind::cameBack) {
        // Only paths whose findings were dropped since the last check matter here; other returns
        // don't cost a scan.
        if (std::ranges::none_of(notice.paths, [&](const std::string& path) { return movedAway_.contains(path); }))
            return;
        if (securityState_.peek().isScanning())
            recheckWanted_ = true;
        else
            runSecurityCheck();
        return;
    }
    const auto& report = securityReport_.peek();
    if (!report) return;
    auto moved = [&](const security::Finding& finding) {
        return std::ranges::any_of(pathsOf(finding), [&](const std::string& path) { return notice.paths.contains(path); });
    };
    // Leaves before the edit when no finding is affected, so the report isn't touched for nothing.
    if (std::ranges::none_of(report->findings, moved)) return;
    // Collected before the erase destroys the findings. A finding's paths are all kept: if it has
    // A and offers B for the trash, and only B moved, the return of either one brings a new check.
    for (const security::Finding& finding : report->findings)
        if (moved(finding)) std::ranges::copy(pathsOf(finding), std::inserter(movedAway_, movedAway_.end()));
    securityReport_.edit([&](std::optional<security::SecurityReport>& edited) { std::erase_if(edited->findings, moved); });
}

}  // namespace kelvo::app
