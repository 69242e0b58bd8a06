/*
 * Lists the installed apps with their size, last use and signing team, finds what removed apps
 * left behind, and turns an app and its leftovers into a plan for the review. Disk work runs on
 * the model's pool through `offMain`; coroutines await those futures and put the results into the
 * tracked fields. A load goes from listing to sizing, sorting and the orphan search, and
 * `appsState_` reads as scanning until the last orphan is sized. `leftovers` fills a cache per
 * app, which `uninstallBytes` reads and `uninstall` goes through. The coroutines hold a QPointer
 * to the model and check it after a wait, before they touch the store again.
 */
#include "KelvoMacApp/model/uninstall_store.h"

#include <QPointer>
#include <QCoreApplication>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <numeric>

#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacCore/app_activity.h"
#include "KelvoMacCore/app_images.h"
#include "KelvoMacCore/desktop_entries.h"
#include "KelvoMacCore/installed_apps.h"
#include "KelvoMacCore/leftover_finder.h"
#include "KelvoMacCore/leftover_kind.h"
#include "KelvoMacCore/localized_order.h"
#include "KelvoMacCore/orphan_finder.h"
#include "KelvoMacCore/unicode_text.h"

namespace kelvo::app {

namespace {

using Date = std::chrono::system_clock::time_point;

// The quit wait: this many passes, sleeping this long while any process runs.
constexpr int kQuitPasses = 50;
// 50 passes of 100 ms give an app about five seconds to quit.
constexpr std::chrono::milliseconds kQuitPause{100};
// How often a caller waiting for a running listing looks again.
constexpr std::chrono::milliseconds kListingPause{200};

// Bundles and AppImages of the folders, in name order; the bundles not read
// (app_leftovers::readBundleInfo).
std::vector<InstalledApp> everyApp(const std::vector<std::string>& folders) {
    std::vector<InstalledApp> apps = app_leftovers::appBundles(folders);
    std::vector<InstalledApp> images = app_leftovers::installedAppImages(folders);
    // The bundles come in name order: only AppImages need placing.
    if (images.empty()) return apps;
    // The images go in behind the bundles, and the sort is stable: a bundle and an AppImage whose
    // names compare equal stay in that order.
    apps.insert(apps.end(), std::make_move_iterator(images.begin()), std::make_move_iterator(images.end()));
    const maccore::LocalizedCaseInsensitiveOrder order;
    std::stable_sort(apps.begin(), apps.end(),
                     [&](const InstalledApp& a, const InstalledApp& b) { return order(a.name, b.name); });
    return apps;
}

// The fallback date for an AppImage: the file's access time, seconds and nanoseconds joined and
// cut to the system clock's own precision. It is an estimate, since mount options can hold access
// times back. A path that can't be read gives no date.
std::optional<Date> lastAccess(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::seconds(st.st_atim.tv_sec) +
                                                           std::chrono::nanoseconds(st.st_atim.tv_nsec)));
}

// Goes by the path's ending alone; whatever else `everyApp` lists is treated as an AppImage.
bool isBundle(const InstalledApp& app) { return app.path.ends_with(".app"); }

// The views refresh a new list on the next turn of the event loop and paint
// it on the one after (a paint request waits behind other posted events); a
// frame's time covers both on an idle loop, where a timer of 0 would fire
// between the refresh and the paint.
constexpr std::chrono::milliseconds kAfterPaint{16};

// Finishes once the views have refreshed and painted a new list.
QFuture<void> afterPaint() {
    // Shared with the timer's callback so that it outlives this function: a QPromise destroyed
    // before it finishes cancels its future.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> later = promise->future();
    promise->start();
    QTimer::singleShot(kAfterPaint, QCoreApplication::instance(), [promise] { promise->finish(); });
    return later;
}

// False for an empty list, and once the last process has ended.
bool anyRunning(const std::vector<std::unique_ptr<platform::RunningProcess>>& processes) {
    return std::any_of(processes.begin(), processes.end(), [](const auto& p) { return !p->ended(); });
}

}  // namespace

UninstallStore::UninstallStore(AppModel& model, ObservationRegistrar& registrar, EngineHandle engine,
                               UninstallEnvironment environment)
    : model_(model),
      engine_(std::move(engine)),
      environment_(std::move(environment)),
      installedApps_(registrar, "installedApps"),
      appsState_(registrar, "appsState"),
      sizes_(registrar, "sizes"),
      leftoverCache_(registrar, "leftoverCache"),
      keptLeftovers_(registrar, "keptLeftovers"),
      orphans_(registrar, "orphans"),
      quitting_(registrar, "quitting") {}

// No value means not measured, or a bundle that couldn't be read; an unreadable leftover or orphan
// has the value 0 instead (see `measure`).
std::optional<std::uint64_t> UninstallStore::size(const std::string& path) const {
    const auto& known = sizes_.get();
    if (auto found = known.find(path); found != known.end()) return found->second;
    return std::nullopt;
}

std::optional<AppEntry> UninstallStore::entry(const std::string& path) const {
    for (const AppEntry& entry : installedApps_.get())
        if (entry.app.path == path) return entry;
    return std::nullopt;
}

// Leaves out this app's own bundle but skips the signature check and the reading of bundle info,
// so it can name apps that `listApps` drops.
std::vector<std::string> UninstallStore::quickAppNames() const {
    std::vector<std::string> names;
    for (InstalledApp& app : everyApp(environment_.appFolders))
        if (app.path != environment_.ownBundlePath) names.push_back(std::move(app.name));
    return names;
}

// True only with an engine, which is why the pool tasks may call `engine->lockedLocations()`
// without a further check when they are told to skip. Callers evaluate it before the task starts
// and pass the answer along.
bool UninstallStore::skipsLocked() const {
    return engine_ && model_.fullDiskAccessNow() == FullDiskAccessStatus::notGranted;
}

QFuture<std::vector<AppEntry>> UninstallStore::listApps() const {
    // One pool task lists the apps, then spreads reading, judging and dating
    // them (a few reads and stats each) over the pool, taking its own share: with
    // processors free that is a fraction of doing them in turn, and on a busy
    // machine the listing thread does what no other thread picks up.
    return offMain(model_.pool(), [env = environment_, home = model_.home(), pool = &model_.pool()] {
        std::vector<InstalledApp> apps = everyApp(env.appFolders);
        // One slot per app, at the app's own index. The workers write to different slots, so they
        // need no lock, and the name order survives whichever finishes first. An app that is left
        // out leaves its slot empty: of three apps with the second dropped, slots 0 and 2 make up
        // the result, in that order.
        std::vector<std::optional<AppEntry>> judged(apps.size());
        std::vector<std::size_t> positions(apps.size());
        std::iota(positions.begin(), positions.end(), std::size_t{0});
        QtConcurrent::blockingMap(pool, positions, [&](std::size_t at) {
            InstalledApp& app = apps[at];
            if (app.path == env.ownBundlePath) return;
            // Has to come before the dating below, which looks up a bundle's activity by its
            // `bundleID`.
            if (isBundle(app)) app_leftovers::readBundleInfo(app);
            AppEntry entry;
            if (env.signatures) {
                const security::SignatureKind kind = env.signatures->inspect(app.path);
                if (kind.kind == security::SignatureKind::Case::apple) return;
                entry.teamID = kind.team();
            }
            // A recorded last use wins. Without one the date is derived, from the activity under
            // the bundle's identifier or from the AppImage's access time, and marked as estimated.
            if (auto recorded = app_leftovers::lastOpened(app.path, env.lastUsed)) {
                entry.lastOpened = recorded;
            } else {
                entry.lastOpened = isBundle(app) ? app_leftovers::lastActivity(app.bundleID, home, env.places)
                                                 : lastAccess(app.path);
                entry.lastOpenedEstimated = true;
            }
            // Moves the app out of the list, so it comes after the last use of `app.path` and
            // `app.bundleID`.
            entry.app = std::move(app);
            judged[at] = std::move(entry);
        });
        std::vector<AppEntry> entries;
        entries.reserve(judged.size());
        for (std::optional<AppEntry>& entry : judged)
            if (entry) entries.push_back(std::move(*entry));
        return entries;
    });
}

// Needs an engine, whose refusals filter the result; `loadApps` returns early without one. It
// collects the identifiers and names of what is installed, and the finder gets both to tell
// orphans from files still in use.
QFuture<std::vector<Leftover>> UninstallStore::findOrphans(bool skipLocked) const {
    return offMain(model_.pool(), [env = environment_, home = model_.home(), engine = engine_, skipLocked] {
        const std::vector<std::string> skip = skipLocked ? engine->lockedLocations() : std::vector<std::string>{};
        // Everything installed counts, this app and the distribution's own
        // included, and every desktop entry: their files are not orphans.
        std::set<std::string> installed = app_leftovers::installedBundleIDs(env.appFolders);
        if (env.ownBundleID) installed.insert(maccore::lowercased(*env.ownBundleID));
        std::vector<std::string> names;
        for (const InstalledApp& app : everyApp(env.appFolders)) names.push_back(app.name);
        for (app_leftovers::DesktopEntry& entry : app_leftovers::desktopEntries(env.places)) {
            installed.insert(std::move(entry.id));
            if (entry.name) names.push_back(std::move(*entry.name));
        }
        std::vector<Leftover> found = app_leftovers::orphans(installed, names, home, skip, env.places);
        // What the engine would refuse isn't offered as an orphan in the first place.
        std::erase_if(found, [&](const Leftover& orphan) { return engine->refusal(orphan.path).has_value(); });
        return found;
    });
}

// Unlike `findOrphans` this also works without an engine: `skipLocked` is then false and the
// refusals aren't filtered. The app is moved into the task, which owns it while it runs.
QFuture<std::vector<Leftover>> UninstallStore::findLeftovers(InstalledApp app, bool skipLocked) const {
    return offMain(model_.pool(), [places = environment_.places, home = model_.home(), engine = engine_,
                                   app = std::move(app), skipLocked] {
        const std::vector<std::string> skip = skipLocked ? engine->lockedLocations() : std::vector<std::string>{};
        std::vector<Leftover> found = app_leftovers::leftovers(app, home, skip, places);
        if (engine) std::erase_if(found, [&](const Leftover& l) { return engine->refusal(l.path).has_value(); });
        return found;
    });
}

// Asks the engine for the size on the pool, then stores it in the model's thread, the one place
// where `sizes_` is edited. When the path can't be read, `unreadableAsZero` decides: true stores
// 0, so `sizeAll` won't ask again by itself; false leaves the path without a size, or with the one
// it had.
QFuture<void> UninstallStore::measure(std::string path, bool unreadableAsZero) {
    QPointer<AppModel> self(&model_);
    return offMain(model_.pool(), [engine = engine_, path] { return engine->pathSize(path); })
        .then(&model_, [this, self, path, unreadableAsZero](std::optional<std::uint64_t> bytes) {
            if (!self || (!bytes && !unreadableAsZero)) return;
            sizes_.edit([&](auto& sizes) { sizes[path] = bytes.value_or(0); });
        });
}

// Sets the scanning state before its first wait, so a second call made meanwhile returns at once.
// The apps are published unsized in name order, then sorted once their sizes are in; the orphans
// are likewise published before they are sized. The state turns to done last, and that is what
// `waitForListing` waits for.
QCoro::Task<> UninstallStore::loadApps() {
    if (appsState_.peek().isScanning() || !engine_) co_return;
    QPointer<AppModel> self(&model_);
    appsState_.set(ScanState::scanning("Looking at your apps…"));
    // The listing starts first: the first paint waits for it, not for the
    // disk's figures.
    QFuture<std::vector<AppEntry>> listing = listApps();
    model_.refreshSystem();
    std::vector<AppEntry> entries = co_await listing;
    if (!self) co_return;
    // The paths are copied out first, because the entries are moved into `installedApps_` below.
    std::vector<std::string> bundles;
    bundles.reserve(entries.size());
    for (const AppEntry& entry : entries) bundles.push_back(entry.app.path);
    installedApps_.set(std::move(entries));
    appsState_.set(ScanState::scanning("Sizing " + std::to_string(bundles.size()) + " apps…"));
    // The list is made and painted before the sizes are asked for: starting
    // hundreds of them, and their threads, would hold up the first paint.
    QFuture<void> listShown = afterPaint();
    co_await listShown;
    if (!self) co_return;

    // The measurements are all started before the first is awaited, so they share the pool;
    // awaiting them in turn only makes sure that the sort below sees the finished sizes.
    std::vector<QFuture<void>> sizing;
    for (std::string& bundle : bundles) sizing.push_back(measure(std::move(bundle), false));
    for (QFuture<void>& measured : sizing) {
        co_await measured;
        if (!self) co_return;
    }
    sortAppsBySize();

    QFuture<std::vector<Leftover>> finding = findOrphans(skipsLocked());
    std::vector<Leftover> found = co_await finding;
    if (!self) co_return;
    orphans_.set(found);
    std::vector<std::string> paths;
    for (const Leftover& orphan : found) paths.push_back(orphan.path);
    co_await sizeAll(std::move(paths));
    if (!self) co_return;
    appsState_.set(ScanState::done(model_.clock().now()));
}

// Answers from the cache, where an empty list counts as an answer too. Otherwise it looks the app
// up on the pool, stores the result, marks leftovers that may hold personal data as kept, and
// starts sizing.
QCoro::Task<std::vector<Leftover>> UninstallStore::leftovers(AppEntry entry) {
    if (auto cached = leftoverCache_.peek().find(entry.app.path); cached != leftoverCache_.peek().end())
        co_return cached->second;
    // AppImages have no identifier, so nothing is named after them.
    if (!entry.app.bundleID) {
        leftoverCache_.edit([&](auto& cache) { cache[entry.app.path] = {}; });
        co_return {};
    }
    QPointer<AppModel> self(&model_);
    // Taken before the look-up to notice a clearing during it. If it starts at generation 3 and
    // `clearLeftoverCache` makes that 4, the caller still gets what was found, but nothing is
    // cached, marked as kept or sized.
    const std::uint64_t generation = leftoverGeneration_;
    InstalledApp app = entry.app;
    // The signing team was found while listing and sits on the entry; the finder takes just the
    // app, so it is copied over.
    app.teamID = entry.teamID;
    QFuture<std::vector<Leftover>> finding = findLeftovers(std::move(app), skipsLocked());
    std::vector<Leftover> found = co_await finding;
    if (!self || generation != leftoverGeneration_) co_return found;
    // A look-up of the same app that landed first has sized them already.
    if (auto cached = leftoverCache_.peek().find(entry.app.path); cached != leftoverCache_.peek().end())
        co_return cached->second;
    leftoverCache_.edit([&](auto& cache) { cache[entry.app.path] = found; });
    // `defaulted_` remembers the paths that were once kept by default. A path gets that default a
    // single time: if the person lets it go along and the cache is cleared, the next look-up
    // leaves that choice alone.
    std::vector<std::string> personal;
    for (const Leftover& leftover : found)
        if (mayHoldPersonalData(leftover.kind) && defaulted_.insert(leftover.path).second) personal.push_back(leftover.path);
    if (!personal.empty()) keptLeftovers_.edit([&](std::set<std::string>& kept) { kept.insert(personal.begin(), personal.end()); });
    std::vector<std::string> paths;
    for (const Leftover& leftover : found) paths.push_back(leftover.path);
    // Not awaited on purpose: a QCoro task starts at once and runs on after its handle is dropped,
    // so the caller gets the list without waiting for the sizes.
    sizeAll(std::move(paths));
    co_return found;
}

// Raising the generation keeps look-ups already under way from refilling the cache with older
// answers. Sizes and the kept choices stay.
void UninstallStore::clearLeftoverCache() {
    ++leftoverGeneration_;
    leftoverCache_.set({});
}

// Starts the measurements together, then waits for them. A stored 0 counts as a size, so an
// unreadable path is measured again only with `again`.
QCoro::Task<> UninstallStore::sizeAll(std::vector<std::string> paths, bool again) {
    if (!engine_) co_return;
    QPointer<AppModel> self(&model_);
    std::vector<QFuture<void>> sizing;
    for (const std::string& path : paths)
        if (again || !sizes_.peek().contains(path)) sizing.push_back(measure(path, true));
    for (QFuture<void>& measured : sizing) {
        co_await measured;
        if (!self) co_return;
    }
}

// Counts what is known so far: a path without a size adds 0, and leftovers not looked up yet add
// nothing. With a bundle of 300 bytes and leftovers of 50 and 20, the second one kept, the total
// is 350; before the look-up it is 300.
std::uint64_t UninstallStore::uninstallBytes(const AppEntry& entry) const {
    const auto& sizes = sizes_.get();
    auto sizeOf = [&](const std::string& path) {
        auto found = sizes.find(path);
        return found == sizes.end() ? std::uint64_t{0} : found->second;
    };
    std::uint64_t total = sizeOf(entry.app.path);
    const auto& cache = leftoverCache_.get();
    const auto& kept = keptLeftovers_.get();
    if (auto cached = cache.find(entry.app.path); cached != cache.end())
        for (const Leftover& leftover : cached->second)
            if (!kept.contains(leftover.path)) total += sizeOf(leftover.path);
    return total;
}

// Needs `environment_.alerts`, which `uninstall` checks first. The answer is the index of the
// pressed button, 0 for quit and 1 for cancel, or no value, which `uninstall` takes as a no.
QFuture<std::optional<std::size_t>> UninstallStore::askToQuit(const std::string& name) const {
    auto promise = std::make_shared<QPromise<std::optional<std::size_t>>>();
    QFuture<std::optional<std::size_t>> answer = promise->future();
    promise->start();
    platform::AlertQuestion question{
        .message = "Quit " + name + " to uninstall it?",
        .informativeText = name + " is open. Kelvo will ask it to quit; save your work first.",
        .buttons = {"Quit " + name, "Cancel"},
        // Quitting may lose unsaved work: Return keeps the app open.
        .defaultButton = 1,
        .cancelButton = 1,
    };
    environment_.alerts->ask(question, [promise](std::optional<std::size_t> pressed) {
        promise->addResult(pressed);
        promise->finish();
    });
    return answer;
}

// Uses the environment's timers when there are some, else a Qt timer, so `waitForListing` works
// without them. The promise is shared with the callback to stay alive until it fires.
QFuture<void> UninstallStore::sleep(std::chrono::milliseconds pause) const {
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> slept = promise->future();
    promise->start();
    auto wake = [promise] { promise->finish(); };
    if (environment_.timers) environment_.timers->after(pause, wake);
    else QTimer::singleShot(pause, QCoreApplication::instance(), wake);
    return slept;
}

// Covers a whole load, with sizing and the orphan search, not just the listing step. Also returns
// when the model goes away during a pause.
QCoro::Task<> UninstallStore::waitForListing() {
    QPointer<AppModel> self(&model_);
    while (appsState_.peek().isScanning()) {
        QFuture<void> sleeping = sleep(kListingPause);
        co_await sleeping;
        if (!self) co_return;
    }
}

QCoro::Task<StoreOutcome> UninstallStore::uninstall(AppEntry entry) {
    if (!engine_) co_return StoreOutcome::failed(std::string(kNoEngineText));
    QPointer<AppModel> self(&model_);
    const std::string name = entry.app.name;
    // All three are needed to find the processes, ask, and wait. If one is absent, the check for a
    // running app is skipped and the uninstall goes straight to the look-up.
    const bool canQuit = environment_.running && environment_.alerts && environment_.timers;
    if (entry.app.bundleID && canQuit) {
        std::vector<std::unique_ptr<platform::RunningProcess>> running = environment_.running->inside(entry.app.path);
        if (!running.empty()) {
            QFuture<std::optional<std::size_t>> asking = askToQuit(name);
            std::optional<std::size_t> pressed = co_await asking;
            if (!self || pressed != std::size_t{0}) co_return StoreOutcome::declined();
            for (auto& process : running) process->quit();
            quitting_.set(entry.app.path);
            // Passes after the last process has ended fall through without sleeping. An app that
            // is gone after 230 ms costs three pauses, and the other 47 passes take no time.
            for (int pass = 0; pass < kQuitPasses; ++pass) {
                if (!anyRunning(running)) continue;
                QFuture<void> sleeping = sleep(kQuitPause);
                co_await sleeping;
                if (!self) co_return StoreOutcome::unchanged();
            }
            // Cleared before the outcome is known, so it doesn't stay set when the app refuses to
            // quit.
            quitting_.set(std::nullopt);
            // Looks once more, since the app may have ended during the last pause.
            if (anyRunning(running)) {
                environment_.alerts->show(name + " didn't quit", "Quit it yourself, then try again.", {});
                co_return StoreOutcome::failed(name + " didn't quit. Quit it yourself, then try again.");
            }
        }
    }

    QCoro::Task<std::vector<Leftover>> lookup = leftovers(entry);
    const std::vector<Leftover> found = co_await lookup;
    if (!self) co_return StoreOutcome::unchanged();
    co_return co_await model_.runner().reviewEntries(planEntries(entry, found));
}

// 0 for a path without a size, which puts such apps last in the sort and gives them 0 bytes in the
// plan.
std::uint64_t UninstallStore::knownSize(const std::string& path) const {
    const auto& sizes = sizes_.peek();
    auto found = sizes.find(path);
    return found == sizes.end() ? 0 : found->second;
}

// Largest first. The sort is stable, so apps of equal size keep the name order of the listing.
void UninstallStore::sortAppsBySize() {
    installedApps_.edit([&](std::vector<AppEntry>& apps) {
        std::stable_sort(apps.begin(), apps.end(),
                         [&](const AppEntry& a, const AppEntry& b) { return knownSize(a.app.path) > knownSize(b.app.path); });
    });
}

// The bundle comes first, then the leftovers that aren't kept at this moment, so a toggle made
// after the look-up still counts. The shared group name ties the entries to one uninstall.
std::vector<client::PlanEntry> UninstallStore::planEntries(const AppEntry& entry,
                                                           const std::vector<Leftover>& leftovers) const {
    const std::string group = "uninstall:" + entry.app.name;
    std::vector<client::PlanEntry> entries{{entry.app.path, knownSize(entry.app.path), group}};
    for (const Leftover& leftover : leftovers)
        if (!keptLeftovers_.peek().contains(leftover.path))
            entries.push_back({leftover.path, knownSize(leftover.path), group});
    return entries;
}

void UninstallStore::toggleKept(const std::string& path) {
    // `erase` returns 0 when the path wasn't in the set, and only then is it added: one call keeps
    // it, the next lets it go.
    keptLeftovers_.edit([&](std::set<std::string>& kept) {
        if (!kept.erase(path)) kept.insert(path);
    });
}

// Notices of other kinds change nothing here.
void UninstallStore::hear(const PathNotice& notice) {
    if (notice.kind == PathNotice::Kind::moved) dropMoved(notice.paths);
}

// Both lists are searched before they are edited, so a notice about paths that neither holds
// leaves the tracked values untouched.
void UninstallStore::dropMoved(const std::unordered_set<std::string>& moved) {
    const auto& apps = installedApps_.peek();
    if (std::any_of(apps.begin(), apps.end(), [&](const AppEntry& e) { return moved.contains(e.app.path); }))
        installedApps_.edit([&](auto& list) { std::erase_if(list, [&](const AppEntry& e) { return moved.contains(e.app.path); }); });
    const auto& orphans = orphans_.peek();
    if (std::any_of(orphans.begin(), orphans.end(), [&](const Leftover& l) { return moved.contains(l.path); }))
        orphans_.edit([&](auto& list) { std::erase_if(list, [&](const Leftover& l) { return moved.contains(l.path); }); });
}

}  // namespace kelvo::app
