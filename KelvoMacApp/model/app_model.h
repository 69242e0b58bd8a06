#pragma once
// The application's root of state: the engine session, navigation (page,
// inspected subject, panels), the system facts and the app's executors; it
// owns the feature stores and hands them out. It belongs to the main thread;
// slow work goes to its executors and the results are written back on the
// main thread, dropped when the model is gone. State is private: getters record the read
// for the current Observer, verbs change it (see Tracked).

#include <QFuture>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "KelvoMacApp/foundation/app_executors.h"
#include "KelvoMacApp/foundation/observation_registrar.h"
#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoMacApp/model/agents/agents_store.h"
#include "KelvoMacApp/model/app_environment.h"
#include "KelvoMacApp/model/cleanup_store.h"
#include "KelvoMacApp/model/disk_info.h"
#include "KelvoMacApp/model/engine_handle.h"
#include "KelvoMacApp/model/inspected.h"
#include "KelvoMacApp/model/intent/intent_actions.h"
#include "KelvoMacApp/model/malware_store.h"
#include "KelvoMacApp/model/page.h"
#include "KelvoMacApp/model/path_notice.h"
#include "KelvoMacApp/model/photos_model.h"
#include "KelvoMacApp/model/plan_basket.h"
#include "KelvoMacApp/model/plan_runner.h"
#include "KelvoMacApp/model/scan_state.h"
#include "KelvoMacApp/model/security_store.h"
#include "KelvoMacApp/model/sidekick/sidekick.h"
#include "KelvoMacApp/model/storage_map_store.h"
#include "KelvoMacApp/model/uninstall_store.h"

namespace kelvo::app {

class AppModel : public QObject {
public:
    // Opens the engine; a failure is kept in engineError and the model works
    // on without one.
    explicit AppModel(AppEnvironment environment, QObject* parent = nullptr);
    ~AppModel() override;

    // The main window's first task: system facts, history, then the junk scan.
    QCoro::Task<> start();
    // Re-reads disk capacities and Full Disk Access now and counts the local
    // snapshots in the background; starts a junk scan when access was just
    // granted after a finished one.
    void refreshSystem();

    // The feature stores. Each owns its state; views read their getters and
    // call their verbs.
    CleanupStore& cleanup() { return cleanup_; }
    const CleanupStore& cleanup() const { return cleanup_; }
    PlanBasket& basket() { return basket_; }
    const PlanBasket& basket() const { return basket_; }
    PlanRunner& runner() { return runner_; }
    const PlanRunner& runner() const { return runner_; }
    StorageMapStore& storageMap() { return storageMap_; }
    const StorageMapStore& storageMap() const { return storageMap_; }
    Sidekick& sidekick() { return sidekick_; }
    PhotosModel& photos() { return photos_; }
    const PhotosModel& photos() const { return photos_; }
    AgentsStore& agents() { return agents_; }
    const AgentsStore& agents() const { return agents_; }
    SecurityStore& security() { return security_; }
    const SecurityStore& security() const { return security_; }
    UninstallStore& uninstall() { return uninstall_; }
    const UninstallStore& uninstall() const { return uninstall_; }
    MalwareStore& malware() { return malware_; }
    const MalwareStore& malware() const { return malware_; }
    // Typed requests: decide, perform, confirm.
    IntentActions& intents() { return intents_; }
    const IntentActions& intents() const { return intents_; }

    // Navigation. Getters record the read for the current observer.
    Page page() const { return page_.get(); }
    // A different page is stored, notified and passed to the assistant; the
    // current one again does nothing.
    void setPage(Page page);
    const std::optional<Inspected>& inspected() const { return inspected_.get(); }
    void inspect(std::optional<Inspected> subject) { inspected_.set(std::move(subject)); }
    bool showInspector() const { return showInspector_.get(); }
    void toggleInspector() { showInspector_.set(!showInspector_.peek()); }
    bool showPalette() const { return showPalette_.get(); }
    void setPaletteShown(bool shown) { showPalette_.set(shown); }
    // Forgets an inspected junk item at `path` (it left the lists).
    void forgetInspectedItem(const std::string& path);
    // Forgets an inspected map node (its id named a replaced tree).
    void forgetInspectedNode();

    // System facts.
    const std::optional<DiskInfo>& disk() const { return disk_.get(); }
    FullDiskAccessStatus fullDiskAccess() const { return fullDiskAccess_.get(); }
    // The same without recording the read: for a verb choosing what to ask
    // the engine, which no view re-runs for.
    FullDiskAccessStatus fullDiskAccessNow() const { return fullDiskAccess_.peek(); }

    // The error the window shows in an alert until the person closes it.
    const std::optional<std::string>& errorMessage() const { return errorMessage_.get(); }
    void reportError(std::string message) { errorMessage_.set(std::move(message)); }
    void dismissError() { errorMessage_.set(std::nullopt); }

    // Paths that moved away or came back: told once, heard by every store
    // that lists paths (the basket, the junk lists, the map, the apps, the
    // security findings, the malware matches).
    PathNotices& pathNotices() { return pathNotices_; }

    bool hasEngine() const { return session_.engine != nullptr; }
    const std::optional<std::string>& engineError() const { return session_.error; }
    const std::string& home() const { return home_; }
    const std::optional<std::string>& dataDir() const { return dataDir_; }
    AppExecutors& executors() { return executors_; }
    QThreadPool& pool() { return executors_.pool(); }
    const platform::Clock& clock() const { return clock_; }
    ObservationRegistrar& registrar() { return registrar_; }

private:
    // The engine opened before the stores are built, so each gets its handle;
    // or why it did not open.
    struct EngineSession {
        EngineHandle engine;
        std::optional<std::string> error;
    };
    static EngineSession openEngine(const AppEnvironment& environment);

    QCoro::Task<> countSnapshots();
    void listenToPathNotices();

    ObservationRegistrar registrar_;
    AppEnvironment environment_;
    const platform::Clock& clock_;
    std::string home_;
    std::optional<std::string> dataDir_;
    Tracked<Page> page_;
    Tracked<std::optional<Inspected>> inspected_{registrar_, "inspected"};
    Tracked<bool> showInspector_{registrar_, "showInspector", true};
    Tracked<bool> showPalette_{registrar_, "showPalette", false};
    Tracked<std::optional<DiskInfo>> disk_{registrar_, "disk"};
    Tracked<FullDiskAccessStatus> fullDiskAccess_{registrar_, "fullDiskAccess", FullDiskAccessStatus::notGranted};
    Tracked<std::optional<std::string>> errorMessage_{registrar_, "errorMessage"};
    PathNotices pathNotices_;

    // The stores alone call the engine, off the main thread.
    EngineSession session_;
    PlanBasket basket_;
    CleanupStore cleanup_;
    StorageMapStore storageMap_;
    PlanRunner runner_;
    Sidekick sidekick_;
    PhotosModel photos_;
    SecurityStore security_;
    UninstallStore uninstall_;
    MalwareStore malware_;
    IntentActions intents_;
    // After the stores its tools use: it goes first and stops its server.
    AgentsStore agents_;
    // Declared last: destroyed first, it waits for running work, whose
    // results then find the model gone.
    AppExecutors executors_;
};

}  // namespace kelvo::app
