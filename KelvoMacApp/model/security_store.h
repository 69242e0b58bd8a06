#pragma once
// The security check: its state and progress, the last report, the network
// snapshot and the code signatures already read. The scanner runs on the
// model's pool; its report and the finished state are published together in
// one main-thread turn. A finding's file joins the cleanup plan through
// `addToPlan`, which asks the engine off the main thread.

#include <QFuture>

#include <chrono>
#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoMacApp/model/app_environment.h"
#include "KelvoMacApp/model/engine_handle.h"
#include "KelvoMacApp/model/path_notice.h"
#include "KelvoMacApp/model/scan_state.h"
#include "KelvoMacApp/model/store_outcome.h"
#include "KelvoSecurity/app_network.h"
#include "KelvoSecurity/security_environment.h"
#include "KelvoSecurity/security_report.h"
#include "KelvoSecurity/signature_kind.h"

namespace kelvo::app {

class AppModel;

// "Checking Mac settings…" for settings, else "Checking " + the area's title
// in lower case + "…".
std::string securityProgressText(security::Area area);

// What the security store is given when it is built; `defaults` outlives it.
struct SecurityServices {
    EngineHandle engine;                    // sizes and refusals of what joins the plan
    security::SecurityEnvironment security;  // what the check reads of this machine
    SecurityScan scan;
    platform::Defaults& defaults;  // the host-name preference
    HostLookup lookUpHost;
    std::string ownBundlePath;  // this app's own bundle
};

class SecurityStore {
public:
    SecurityStore(AppModel& model, ObservationRegistrar& registrar, SecurityServices services);

    // Getters record the read for the current observer.
    const std::optional<security::SecurityReport>& securityReport() const { return securityReport_.get(); }
    const ScanState& securityState() const { return securityState_.get(); }
    const std::vector<security::AppNetwork>& networkApps() const { return networkApps_.get(); }
    // Signatures read so far, by path; bookkeeping nobody observes.
    std::map<std::string, security::SignatureKind>& signatureCache() { return signatureCache_; }
    // When the last network refresh published its entries; none before the first.
    const std::optional<std::chrono::system_clock::time_point>& networkUpdated() const { return networkUpdated_.get(); }
    // Remote host -> its name, or the host itself when it has none; only grows.
    const std::map<std::string, std::string>& hostNames() const { return hostNames_.get(); }

    // Runs one whole check unless one is running; returns once its report is
    // published (at once when a check was already running).
    QCoro::Task<> runSecurityCheck();
    // Puts `path` into the plan with `category`, sized by the engine: moved
    // holds it. Unchanged when it is already planned; a path the engine
    // refuses stays out, is in refused with the engine's reason, and the
    // reason is shown as the model's error.
    QCoro::Task<StoreOutcome> addToPlan(std::string path, std::string category);
    // A finding whose file or trash path moved leaves the report, so it
    // offers nothing for a file that is gone. When such a path comes back,
    // the check runs again and finds it where it was (after the running one,
    // which may have passed it).
    void hear(const PathNotice& notice);
    // Takes a network snapshot, signs each entry from the cache (inspecting
    // only paths it lacks), publishes the entries, the cache and the time,
    // then resolves host names when "Kelvo.Network.ShowHostNames" is on.
    // Returns once all of that is stored.
    QCoro::Task<> refreshNetwork();
    // Looks up, one at a time off the main thread, at most 40 remote hosts of
    // `networkApps` that have no name yet; each lands as its own change.
    QCoro::Task<> resolveHosts();
    // Whether the host-name preference reads true (absent: false).
    bool showsHostNames() const;
    void setShowsHostNames(bool shows);
    // This app's own bundle, never flagged as worth a look.
    const std::string& ownBundlePath() const;

    // What the scanner is told before each area: it hands the area to the
    // main thread, where it becomes the progress text only while a check
    // still runs (a late report never replaces the finished state).
    std::function<void(security::Area)> progressReporter();

private:
    // The report comes back held, so the GUI thread moves it in rather than
    // copying it out of the future.
    QFuture<std::shared_ptr<security::SecurityReport>> runScanner(bool access);
    // Stores `report` and notifies when it differs; the report it replaces is
    // freed on the pool, off the GUI thread.
    void publish(security::SecurityReport report);

    AppModel& model_;
    EngineHandle engine_;
    security::SecurityEnvironment environment_;
    SecurityScan scan_;
    platform::Defaults& defaults_;
    HostLookup lookUpHost_;
    std::string ownBundlePath_;
    Tracked<std::optional<security::SecurityReport>> securityReport_;
    Tracked<ScanState> securityState_;
    Tracked<std::vector<security::AppNetwork>> networkApps_;
    std::map<std::string, security::SignatureKind> signatureCache_;
    Tracked<std::optional<std::chrono::system_clock::time_point>> networkUpdated_;
    Tracked<std::map<std::string, std::string>> hostNames_;
    // The paths of findings that left the report because they moved, since
    // the last check.
    std::set<std::string> movedAway_;
    bool recheckWanted_ = false;
};

}  // namespace kelvo::app
