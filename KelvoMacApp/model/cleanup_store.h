#pragma once
// The junk scan: its state and progress, the categories it found, the paths
// the person asked never to see again. Only this store asks the engine for
// junk, always off the main thread.

#include <QFuture>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoMacApp/model/engine_handle.h"
#include "KelvoMacApp/model/page.h"
#include "KelvoMacApp/model/path_notice.h"
#include "KelvoMacApp/model/scan_state.h"
#include "engine-interface/KelvoEngine/junk_records.h"

namespace kelvo::app {

class AppModel;

class CleanupStore {
public:
    CleanupStore(AppModel& model, ObservationRegistrar& registrar, EngineHandle engine);

    // Getters record the read for the current observer.
    const std::vector<client::JunkCategory>& categories() const { return categories_.get(); }
    const ScanState& cleanupState() const { return cleanupState_.get(); }
    bool includeProjects() const { return includeProjects_.get(); }
    const std::vector<std::string>& needsAccess() const { return needsAccess_.get(); }
    // The ignore list as last read by `loadIgnored`.
    const std::vector<std::string>& ignored() const { return ignored_.get(); }
    std::vector<client::JunkCategory> categoriesIn(Page page) const;
    std::optional<client::JunkCategory> category(const std::string& id) const;
    // Bytes of the categories that can move to the Trash.
    std::uint64_t reclaimable() const;

    // Scans unless a scan is running; the result replaces the categories and
    // the junk part of the plan basket.
    QCoro::Task<> scanCleanup();
    // Whether the next scan looks into project folders.
    void setIncludeProjects(bool on);
    // Hides `path` from the lists now and from later scans.
    QCoro::Task<> ignore(std::string path);
    // Reads the ignore list into `ignored`.
    QCoro::Task<> loadIgnored();
    // Takes `path` off the ignore list and reads the list again. A refusal is
    // not reported: the path then stays listed.
    QCoro::Task<> showAgain(std::string path);
    // Moved items leave the lists (a category left empty goes). For paths
    // that came back, once a scan has listed junk, scans again so they
    // reappear (the engine scans every category in one walk); a scan running
    // now may have passed them, so another follows it.
    void hear(const PathNotice& notice);
    // Stops a running scan at once (quitting).
    void cancelScan();

private:
    void rescanAfterPutBack();
    void dropMoved(const std::unordered_set<std::string>& moved);
    QFuture<client::JunkScan> runJunkScan(bool includeProjects, bool access);
    void applyJunkScan(client::JunkScan scan);

    AppModel& model_;
    EngineHandle engine_;
    Tracked<std::vector<client::JunkCategory>> categories_;
    Tracked<ScanState> cleanupState_;
    Tracked<bool> includeProjects_;
    Tracked<std::vector<std::string>> needsAccess_;
    Tracked<std::vector<std::string>> ignored_;
    bool rescanWanted_ = false;
};

}  // namespace kelvo::app
