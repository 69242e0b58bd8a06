// The uninstaller's store: the load and its order, sizes, leftovers and
// orphans with the locked and refused places, the quit question and its
// wait, the uninstall plan and the run's pruning.
#include <gtest/gtest.h>

#include "KelvoMacApp/tests/uninstall_fixture.h"

namespace kelvo::app {
namespace {

using testing::drainEvents;
using testing::waitUntil;
using Kind = Leftover::Kind;

// Keeps the order of the entries, so comparing the result checks the sorting as well as the
// contents.
std::vector<std::string> names(const std::vector<AppEntry>& entries) {
    std::vector<std::string> result;
    for (const AppEntry& entry : entries) result.push_back(entry.app.name);
    return result;
}

// Runs one load in two stages: with the sizes held it checks the list in name order, and after the
// release the order by size, the teams and the orphans.
TEST(UninstallStoreTest, ALoadListsSizesAndSortsWhileOwnAndDistributionAppsStayInstalledForOrphans) {
    testing::UninstallFixture f;
    const std::string small = f.makeBundle("Alpha", "com.example.alpha", "1.0");
    const std::string unsized = f.makeBundle("beta", "com.example.beta");
    const std::string large = f.makeBundle("Gamma", "com.example.gamma");
    const std::string same = f.makeBundle("Delta", "com.example.delta");
    const std::string own = f.makeBundle("Kelvo", "org.kelvo.Kelvo");
    const std::string system = f.makeBundle("Viewer", "org.distro.viewer");
    f.signing->apple.insert(system);
    f.signing->teams[large] = "TEAM1";
    // Two apps share a size of 100 and beta has none, which covers the tie and the unsized case in
    // the later order.
    f.engine->sizes = {{small, 100}, {large, 300}, {same, 100}};
    // Files of this app, of the distribution's app and of a packaged program
    // are not orphans; a removed app's are, unreadable ones sized 0.
    f.make(".local/share/org.kelvo.Kelvo/");
    f.make(".config/org.distro.viewer/");
    // The desktop file spells the identifier with a capital T and the cache folder below does not.
    // The folder still belongs to an installed program, so letter case must not turn it into an
    // orphan.
    f.make("usr/share/applications/org.packaged.Tool.desktop");
    f.make(".cache/org.packaged.tool/");
    const std::string orphan = f.make(".local/share/net.oldvendor.departed/");
    const std::string sizedOrphan = f.make(".config/net.oldvendor.departed/");
    f.engine->sizes[sizedOrphan] = 4096;

    UninstallEnvironment environment;
    environment.ownBundlePath = own;
    environment.ownBundleID = "org.kelvo.Kelvo";
    AppModel& model = f.makeModel(environment);
    // Held before the load starts; otherwise the sizes could arrive before the unsized list is
    // looked at.
    f.engine->holdSizes();
    model.uninstall().loadApps();
    // Six bundles exist, but this app and the distribution's are left out, which leaves four. The
    // sizing text counts the same four.
    ASSERT_TRUE(waitUntil([&] { return model.uninstall().installedApps().size() == 4; }));
    // No size is known yet, so the names decide, without regard to letter case: beta comes between
    // Alpha and Delta.
    EXPECT_EQ(names(model.uninstall().installedApps()), (std::vector<std::string>{"Alpha", "beta", "Delta", "Gamma"}));
    EXPECT_EQ(model.uninstall().appsState(), ScanState::scanning("Sizing 4 apps…"));
    // A second load while one runs returns at once.
    auto second = model.uninstall().loadApps();
    EXPECT_TRUE(second.isReady());
    EXPECT_EQ(model.uninstall().appsState(), ScanState::scanning("Sizing 4 apps…"));
    f.engine->releaseSizes();
    ASSERT_TRUE(waitUntil([&] { return model.uninstall().appsState().isDone(); }));
    drainEvents();

    const UninstallStore& store = model.uninstall();
    // Gamma has 300 bytes and comes first. Alpha and Delta tie at 100 and go by name, and beta,
    // whose size could not be read, goes last.
    EXPECT_EQ(names(store.installedApps()), (std::vector<std::string>{"Gamma", "Alpha", "Delta", "beta"}));
    EXPECT_FALSE(store.size(unsized).has_value());
    EXPECT_EQ(store.installedApps().front().teamID, "TEAM1");
    // The team found from the signature is kept on the entry; the app value inside it stays
    // without one.
    EXPECT_FALSE(store.installedApps().front().app.teamID.has_value());
    EXPECT_EQ(store.orphans(), (std::vector<Leftover>{{orphan, Kind::support, "net.oldvendor.departed"},
                                                      {sizedOrphan, Kind::preferences, "net.oldvendor.departed"}}));
    // The engine has no size for this folder, yet an orphan gets 0, whereas an app that cannot be
    // read stays without a size.
    EXPECT_EQ(store.size(orphan), 0u);
    EXPECT_EQ(store.size(sizedOrphan), 4096u);
}

TEST(UninstallStoreTest, TheSizingTextSaysAppsForOneAndLastUseIsEstimatedWithoutARecord) {
    testing::UninstallFixture f;
    f.makeBundle("Solo", "com.example.solo");
    // Gives Solo something of its own in the home, while Quiet gets only its bundle. That is the
    // difference between an estimated date and none at all.
    f.make(".config/com.example.solo/");
    f.makeBundle("Quiet", "com.example.quiet");
    f.makeBundle("Known", "com.example.known");
    UninstallEnvironment environment;
    const auto recorded = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    environment.lastUsed = [&](const std::string& path) -> std::optional<maccore::Date> {
        if (path.ends_with("Known.app")) return recorded;
        return std::nullopt;
    };
    AppModel& model = f.makeModel(environment);
    f.loadAndWait();
    const auto solo = model.uninstall().entry(f.apps() + "/Solo.app");
    const auto quiet = model.uninstall().entry(f.apps() + "/Quiet.app");
    const auto known = model.uninstall().entry(f.apps() + "/Known.app");
    ASSERT_TRUE(solo && quiet && known);
    EXPECT_TRUE(solo->lastOpenedEstimated);
    EXPECT_TRUE(solo->lastOpened.has_value());
    // The estimated flag only says that no record was found. It is set for Quiet too, although
    // there is no date to show.
    EXPECT_TRUE(quiet->lastOpenedEstimated);
    EXPECT_FALSE(quiet->lastOpened.has_value());
    EXPECT_FALSE(known->lastOpenedEstimated);
    EXPECT_EQ(known->lastOpened, recorded);

    testing::UninstallFixture one;
    one.makeBundle("Only", "com.example.only");
    AppModel& single = one.makeModel();
    // Holding the sizes keeps the sizing text in place until the wait has seen it; a quick load
    // could otherwise pass it by.
    one.engine->holdSizes();
    single.uninstall().loadApps();
    ASSERT_TRUE(waitUntil([&] { return single.uninstall().appsState().text() == "Sizing 1 apps…"; }));
    one.engine->releaseSizes();
    ASSERT_TRUE(waitUntil([&] { return single.uninstall().appsState().isDone(); }));
}

TEST(UninstallStoreTest, LockedPlacesAreSkippedOnlyWithoutAccessAndRefusedLeftoversNeverShow) {
    testing::UninstallFixture f;
    const std::string bundle = f.makeBundle("Foobar", "com.example.foobar");
    const std::string data = f.make(".local/share/com.example.foobar/");
    const std::string config = f.make(".config/com.example.foobar/");
    const std::string cache = f.make(".cache/com.example.foobar/");
    const std::string lockedOrphan = f.make(".config/net.gone.thing/");
    // Locks the whole folder, which hides both the app's settings and the orphan made above. The
    // cache folder is hidden in another way, by a refusal, which access does not lift.
    f.engine->locked = {f.at(".config")};
    f.engine->refused = {cache};
    f.engine->sizes = {{bundle, 1000}, {data, 10}, {config, 20}};

    f.probes.access = FullDiskAccessStatus::notGranted;
    AppModel& model = f.makeModel();
    f.loadAndWait();
    UninstallStore& store = model.uninstall();
    EXPECT_TRUE(store.orphans().empty());
    // A copy, so it can still be used after the second load below.
    const AppEntry entry = *store.entry(bundle);
    EXPECT_EQ(store.uninstallBytes(entry), 1000u);  // never looked up: the bundle alone
    EXPECT_EQ(QCoro::waitFor(store.leftovers(entry)), (std::vector<Leftover>{{data, Kind::support, "com.example.foobar"}}));

    // Changed after the model was made, so the store has to ask for the access again rather than
    // remember its first answer.
    f.probes.access = FullDiskAccessStatus::granted;
    // The earlier look-up was cached without the locked folder, so it must be dropped before
    // asking again. Orphans come from the load, which is why that is repeated as well.
    store.clearLeftoverCache();
    f.loadAndWait();
    EXPECT_EQ(store.orphans().size(), 1u);
    EXPECT_EQ(store.orphans().front().path, lockedOrphan);
    EXPECT_EQ(QCoro::waitFor(store.leftovers(entry)), (std::vector<Leftover>{{config, Kind::preferences, "com.example.foobar"},
                                                             {data, Kind::support, "com.example.foobar"}}));
    // Leftovers are measured after the look-up has answered, so the total is only right once the
    // size is in.
    ASSERT_TRUE(waitUntil([&] { return store.size(config).has_value(); }));
    // The bundle's 1000, the settings' 20 and the data's 10. The refused cache folder adds
    // nothing. Keeping the settings folder then takes its 20 off and leaves 1010.
    EXPECT_EQ(store.uninstallBytes(entry), 1030u);
    store.toggleKept(config);
    EXPECT_EQ(store.uninstallBytes(entry), 1010u);
    // Asking again serves the cache at once and measures nothing again.
    const int sizings = f.engine->sizings;
    EXPECT_TRUE(store.leftovers(entry).isReady());
    drainEvents();
    EXPECT_EQ(f.engine->sizings, sizings);
    // The locked places and the refusals were asked on the pool.
    EXPECT_EQ(f.engine->mainThreadCalls, 0);
}

// Clears the cache while a look-up is stuck at the refusal gate. The caller still gets its answer,
// but a result from before the clearing must not fill the cache again.
TEST(UninstallStoreTest, ALookUpThatOutlivesAClearedCacheAnswersItsCallerButLeavesTheCacheEmpty) {
    testing::UninstallFixture f;
    const std::string bundle = f.makeBundle("Foobar", "com.example.foobar");
    const std::string data = f.make(".local/share/com.example.foobar/");
    AppModel& model = f.makeModel();
    f.loadAndWait();
    UninstallStore& store = model.uninstall();
    const AppEntry entry = *store.entry(bundle);

    // Held only after the load has finished, so nothing but the look-up below waits at the gate.
    f.engine->holdRefusals();
    auto lookup = store.leftovers(entry);
    drainEvents();
    // Shows that the look-up really is under way when the cache is cleared; without this the next
    // steps would prove nothing.
    EXPECT_FALSE(lookup.isReady());
    store.clearLeftoverCache();
    f.engine->releaseRefusals();
    const std::vector<Leftover> expected{{data, Kind::support, "com.example.foobar"}};
    EXPECT_EQ(QCoro::waitFor(lookup), expected);
    EXPECT_FALSE(store.leftoverCache().contains(bundle));
    // Asked again, the answer is kept.
    EXPECT_EQ(QCoro::waitFor(store.leftovers(entry)), expected);
    EXPECT_TRUE(store.leftoverCache().contains(bundle));
}

TEST(UninstallStoreTest, AnAppWithoutIdentifierIsPlannedAtOnceWithoutLookingForItsProcesses) {
    testing::UninstallFixture f;
    const std::string image = f.make("Applications/Tool-1.0-x86_64.AppImage");
    std::filesystem::permissions(image, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    f.engine->sizes = {{image, 5000}};
    AppModel& model = f.makeModel();
    f.loadAndWait();
    const auto entry = model.uninstall().entry(image);
    ASSERT_TRUE(entry);
    // The file name is split into its parts: Tool-1.0-x86_64.AppImage gives the name Tool and the
    // version 1.0, and the architecture appears in neither.
    EXPECT_EQ(entry->app.name, "Tool");
    EXPECT_EQ(entry->app.version, "1.0");
    EXPECT_TRUE(entry->lastOpenedEstimated);
    EXPECT_TRUE(entry->lastOpened.has_value());

    // The returned task is dropped, and the coroutine runs on regardless. The plan under review is
    // the sign that it got through.
    model.uninstall().uninstall(*entry);
    ASSERT_TRUE(waitUntil([&] { return model.runner().reviewingPlan().has_value(); }));
    // Without an identifier there is nothing to look up running processes by, so no quit question
    // can come up either.
    EXPECT_EQ(f.running.lookups, 0);
    EXPECT_EQ(f.alerts.asked, 0);
    // The group text is a key made of a prefix and the app's name; the runner turns it into the
    // heading checked below.
    EXPECT_EQ(model.runner().reviewingPlan()->items,
              (std::vector<client::PlanEntry>{{image, 5000, std::string("uninstall:Tool")}}));
    EXPECT_EQ(model.runner().reviewingPlan()->source, "app");
    EXPECT_EQ(model.runner().planGroupName("uninstall:Tool"), "Uninstall Tool");
}

// A loaded model with one app, Foo, and three leftovers of known size. The files and sizes come
// before the model and the load, and the entry is copied out so that tests can pass it on after
// the store has changed.
struct QuitFixture : testing::UninstallFixture {
    std::string bundle;
    std::string data;
    std::string cache;
    std::string config;
    AppEntry entry;

    QuitFixture() {
        bundle = makeBundle("Foo", "com.example.foo", "2.1");
        data = make(".local/share/com.example.foo/");
        cache = make(".cache/com.example.foo/");
        config = make(".config/com.example.foo/");
        engine->sizes = {{bundle, 1000}, {data, 10}, {cache, 20}, {config, 30}};
        makeModel();
        loadAndWait();
        entry = *model->uninstall().entry(bundle);
    }
    // Fires the pause timers as the wait sets them; counts the pauses.
    int runWait() {
        int pauses = 0;
        // Goes round while a pause timer is pending. A plan, an error or the 2000 limit of the
        // wait ends the loop once no timer is left to fire.
        while (waitUntil([&] { return !timers.pending.empty() || model->runner().reviewingPlan() ||
                                      model->errorMessage(); }, 2000) &&
               !timers.pending.empty()) {
            EXPECT_EQ(timers.pending.front().first, std::chrono::milliseconds(100));
            ++pauses;
            // Firing by hand lets a long wait pass without real time going by.
            timers.fireAll();
        }
        return pauses;
    }
};

TEST(UninstallStoreTest, ARunningAppIsAskedToQuitAfterTheQuestionThenPlannedWithoutKeptLeftovers) {
    QuitFixture f;
    // Started without the second argument, the fake process ends when it is asked to quit.
    auto process = f.running.start(f.bundle);
    f.model->uninstall().leftovers(f.entry);
    // The plan should carry real sizes, so the two leftovers that stay in it must have been
    // measured first. The cache folder is kept out below and needs no waiting.
    ASSERT_TRUE(waitUntil([&] { return f.model->uninstall().size(f.config) && f.model->uninstall().size(f.data); }));
    f.model->uninstall().toggleKept(f.cache);
    QCoro::Task<StoreOutcome> uninstalling = f.model->uninstall().uninstall(f.entry);
    ASSERT_TRUE(waitUntil([&] { return f.alerts.isAsking(); }));
    EXPECT_EQ(f.alerts.question.message, "Quit Foo to uninstall it?");
    EXPECT_EQ(f.alerts.question.informativeText, "Foo is open. Kelvo will ask it to quit; save your work first.");
    EXPECT_EQ(f.alerts.question.buttons, (std::vector<std::string>{"Quit Foo", "Cancel"}));
    // The default is Cancel, so confirming the question without reading it does not close the app.
    EXPECT_EQ(f.alerts.question.buttons[f.alerts.question.defaultButton], "Cancel");
    EXPECT_EQ(f.alerts.question.cancelButton, 1u);
    ASSERT_TRUE(f.alerts.press("Quit Foo"));
    // The app quits when asked, so at most one pause passes before the plan. Zero is fine as well,
    // if the process is gone by the first look.
    EXPECT_LE(f.runWait(), 1);
    ASSERT_TRUE(f.model->runner().reviewingPlan().has_value());
    EXPECT_EQ(process->quitRequests, 1);
    const std::string group = "uninstall:Foo";
    // The cache folder is missing because it was marked as kept. The rest share one group and
    // carry their measured sizes of 1000, 30 and 10.
    EXPECT_EQ(f.model->runner().reviewingPlan()->items,
              (std::vector<client::PlanEntry>{{f.bundle, 1000, group}, {f.config, 30, group}, {f.data, 10, group}}));
    EXPECT_FALSE(f.model->runner().planWorking());
    ASSERT_TRUE(waitUntil([&] { return uninstalling.isReady(); }));
    EXPECT_EQ(QCoro::waitFor(uninstalling), StoreOutcome::went({f.bundle, f.config, f.data})) << "the review holds them";
}

TEST(UninstallStoreTest, CancellingTheQuestionDoesNothing) {
    QuitFixture f;
    auto process = f.running.start(f.bundle);
    QCoro::Task<StoreOutcome> uninstalling = f.model->uninstall().uninstall(f.entry);
    ASSERT_TRUE(waitUntil([&] { return f.alerts.isAsking(); }));
    f.alerts.press("Cancel");
    ASSERT_TRUE(waitUntil([&] { return uninstalling.isReady(); }));
    EXPECT_EQ(QCoro::waitFor(uninstalling), StoreOutcome::declined());
    // Drains what is still queued before checking that nothing happened, so a late quit request or
    // plan would be caught.
    drainEvents();
    EXPECT_EQ(process->quitRequests, 0);
    EXPECT_FALSE(f.model->runner().reviewingPlan().has_value());
    EXPECT_FALSE(f.model->errorMessage().has_value());
    EXPECT_TRUE(f.timers.pending.empty());
}

TEST(UninstallStoreTest, AnAppThatWillNotQuitGivesTheErrorAfterFiftyPausesAndNoPlan) {
    QuitFixture f;
    // The second argument makes the process ignore the request, so it is still running at the end.
    auto process = f.running.start(f.bundle, true);
    QCoro::Task<StoreOutcome> uninstalling = f.model->uninstall().uninstall(f.entry);
    ASSERT_TRUE(waitUntil([&] { return f.alerts.isAsking(); }));
    f.alerts.press("Quit Foo");
    // Fifty pauses of 100 ms each make a limit of five seconds, which the manual timers step
    // through at once.
    EXPECT_EQ(f.runWait(), 50);
    EXPECT_EQ(f.model->errorMessage(), "Foo didn't quit. Quit it yourself, then try again.");
    ASSERT_TRUE(waitUntil([&] { return uninstalling.isReady(); }));
    // The same text goes to the model's error message and to the outcome the caller gets.
    EXPECT_EQ(QCoro::waitFor(uninstalling), StoreOutcome::failed("Foo didn't quit. Quit it yourself, then try again."));
    EXPECT_FALSE(f.model->runner().reviewingPlan().has_value());
    EXPECT_FALSE(process->ended);
}

TEST(UninstallStoreTest, ARunDropsTheMovedAppAndOrphansAndKeepsSizesAndCache) {
    QuitFixture f;
    const std::string orphan = f.make(".local/share/net.oldvendor.departed/");
    // The orphan was made after the fixture's own load, so a second load is needed to list it.
    f.loadAndWait();
    ASSERT_EQ(f.model->uninstall().orphans().size(), 1u);
    f.model->uninstall().uninstall(f.entry);
    ASSERT_TRUE(waitUntil([&] { return f.model->runner().reviewingPlan().has_value(); }));
    client::CleanupPlan plan = *f.model->runner().reviewingPlan();
    // Put in by hand, because uninstalling Foo plans only Foo and its leftovers. One run then
    // removes both an app and an orphan.
    plan.items.push_back({orphan, 0, std::string("orphan")});
    // Matches the plan: five items, namely the bundle, three leftovers and the orphan, with 1000 +
    // 10 + 20 + 30 + 0 = 1060 bytes.
    f.engine->run = client::TrashReport{"batch-1", 5, 1060, {}};
    f.model->runner().execute(plan);
    ASSERT_TRUE(waitUntil([&] { return !f.model->runner().planWorking() && !f.model->runner().reviewingPlan(); }));
    drainEvents();
    EXPECT_FALSE(f.model->uninstall().entry(f.bundle).has_value());
    EXPECT_TRUE(f.model->uninstall().orphans().empty());
    // The entry is gone from the list, but what was measured and looked up for its path stays.
    EXPECT_TRUE(f.model->uninstall().size(f.bundle).has_value());
    EXPECT_TRUE(f.model->uninstall().leftoverCache().contains(f.bundle));
}

}  // namespace
}  // namespace kelvo::app
