#pragma once
// The uninstaller: the installed apps with their size, last use and signing
// team, each app's leftovers, the leftovers of removed apps (orphans), and
// the uninstall itself, which quits a running app (after asking) and hands a
// plan of the app and its leftovers to the review. Nothing here moves a file.

#include <QFuture>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoMacApp/model/app_entry.h"
#include "KelvoMacApp/model/path_notice.h"
#include "KelvoMacApp/model/scan_state.h"
#include "KelvoMacApp/model/store_outcome.h"
#include "KelvoMacApp/model/uninstall_environment.h"
#include "KelvoMacCore/leftover.h"
#include "engine-interface/KelvoEngine/plan_records.h"

namespace kelvo::app {

class AppModel;

class UninstallStore {
public:
    UninstallStore(AppModel& model, ObservationRegistrar& registrar, UninstallEnvironment environment);

    // Getters record the read for the current observer.
    const std::vector<AppEntry>& installedApps() const { return installedApps_.get(); }
    const ScanState& appsState() const { return appsState_.get(); }
    // One map for app bundles, leftovers and orphans: allocated bytes by path.
    const std::map<std::string, std::uint64_t>& sizes() const { return sizes_.get(); }
    std::optional<std::uint64_t> size(const std::string& path) const;
    const std::map<std::string, std::vector<Leftover>>& leftoverCache() const { return leftoverCache_.get(); }
    const std::set<std::string>& keptLeftovers() const { return keptLeftovers_.get(); }
    const std::vector<Leftover>& orphans() const { return orphans_.get(); }
    // The first listed entry with this bundle path.
    std::optional<AppEntry> entry(const std::string& path) const;

    // The names of the apps in the app folders, from a quick listing on the
    // calling thread that measures nothing and stores nothing.
    std::vector<std::string> quickAppNames() const;
    // Lists the apps, sizes them, finds the orphans and sizes those; returns
    // at once while a load runs or without an engine.
    QCoro::Task<> loadApps();
    // The app's leftovers, looked up once per app on the pool (the engine's
    // refusals left out) and kept in `leftoverCache`; a first look-up also
    // starts sizing them. A cached answer is ready at once.
    QCoro::Task<std::vector<Leftover>> leftovers(AppEntry entry);
    // Measures the paths that have no size yet, or every path `again`; an
    // unreadable one gets 0.
    QCoro::Task<> sizeAll(std::vector<std::string> paths, bool again = false);
    // Returns once no listing runs, looking every 0.2 s.
    QCoro::Task<> waitForListing();
    // What an uninstall would move: the bundle and the leftovers not kept,
    // from the sizes known now.
    std::uint64_t uninstallBytes(const AppEntry& entry) const;
    // Quits the running app after asking, then opens the review of a plan of
    // the app and its leftovers not kept, answering as the review does.
    // Declined when the person keeps the app open; failed (the error also
    // shown) when it didn't quit.
    QCoro::Task<StoreOutcome> uninstall(AppEntry entry);
    // Keeps a leftover out of uninstalls, or lets it go along again.
    void toggleKept(const std::string& path);
    // Forgets every app's leftovers, so they are looked up afresh.
    void clearLeftoverCache();
    // Apps and orphans whose path moved leave the lists; an app put back
    // returns with the next listing.
    void hear(const PathNotice& notice);

private:
    void dropMoved(const std::unordered_set<std::string>& moved);
    QFuture<std::vector<AppEntry>> listApps() const;
    QFuture<std::vector<Leftover>> findOrphans(bool skipLocked) const;
    QFuture<std::vector<Leftover>> findLeftovers(InstalledApp app, bool skipLocked) const;
    QFuture<void> measure(std::string path, bool unreadableAsZero);
    QFuture<std::optional<std::size_t>> askToQuit(const std::string& name) const;
    QFuture<void> sleep(std::chrono::milliseconds pause) const;
    bool skipsLocked() const;
    std::uint64_t knownSize(const std::string& path) const;
    void sortAppsBySize();
    std::vector<client::PlanEntry> planEntries(const AppEntry& entry, const std::vector<Leftover>& leftovers) const;

    AppModel& model_;
    UninstallEnvironment environment_;
    Tracked<std::vector<AppEntry>> installedApps_;
    Tracked<ScanState> appsState_;
    Tracked<std::map<std::string, std::uint64_t>> sizes_;
    Tracked<std::map<std::string, std::vector<Leftover>>> leftoverCache_;
    Tracked<std::set<std::string>> keptLeftovers_;
    Tracked<std::vector<Leftover>> orphans_;
    // Counts the cache's clearings: a look-up that began before one keeps
    // its answer out of the cache.
    std::uint64_t leftoverGeneration_ = 0;
};

}  // namespace kelvo::app
