// The security check as the model runs it: one check at a time, progress
// that never outlives the check, the report and the finished state published
// together, and a finding's file put into the plan.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/model_fixture.h"
#include "KelvoMacApp/tests/planning_engine.h"
#include "KelvoSecurity/tests/fake_environment.h"

namespace kelvo::app {
namespace {

using security::Area;
using testing::waitUntil;

// The model on the real scanner over an empty fake machine of its own under
// the scratch home.
struct ModelFixture : testing::ModelFixture {
    // Shared with the fake environment, so a test can still change what the machine reports after
    // the fixture is built, as the privacy test does with portalGrants.
    std::shared_ptr<security::testing::FakeFacts> facts = std::make_shared<security::testing::FakeFacts>();

    ModelFixture() {
        // Counts across all tests in the process, so each fixture gets a folder of its own
        // (security-machine-1, then -2) and no test sees files another one left. HOME must be set,
        // since a string can't be built from null.
        static int made = 0;
        std::string base = std::string(std::getenv("HOME")) + "/security-machine-" + std::to_string(++made);
        security = security::testing::fakeEnvironment(base, facts,
                                                      std::make_shared<security::testing::FakeSigningBackend>());
        securityScan = security::SecurityScanner::run;
    }
};

// The security check's clock: each check reads it once, as it dates its
// report. While closed it holds the check there.
struct ReportGate {
    // Held by shared pointer because the clock function put into the environment keeps a copy, and
    // a check may still call it after the gate itself is gone.
    struct Shared {
        std::mutex lock;
        std::condition_variable changed;
        bool closed = false;
        int reached = 0;
        security::Date at;
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    explicit ReportGate(security::SecurityEnvironment& environment, security::Date at) {
        shared->at = at;
        // Counts the visit before it waits, so a test can see that a check has arrived while it is
        // still held. The wait gives up the lock, so close(), open() and reached() don't block in
        // the meantime. The date is read last, after the gate opens.
        environment.clock = [shared = shared] {
            std::unique_lock guard(shared->lock);
            ++shared->reached;
            shared->changed.wait(guard, [&] { return !shared->closed; });
            return shared->at;
        };
    }
    // Needs no notification, because a closed gate has nobody to wake. It holds the next check
    // that reads the clock and sets the date that check will put on its report.
    void close(security::Date at) {
        std::lock_guard guard(shared->lock);
        shared->closed = true;
        shared->at = at;
    }
    void open() {
        std::lock_guard guard(shared->lock);
        shared->closed = false;
        shared->changed.notify_all();
    }
    int reached() {
        std::lock_guard guard(shared->lock);
        return shared->reached;
    }
};

const security::Date kFirst = security::Date(std::chrono::seconds(1'800'000'000));

// The gate holds the check at its last step, so the test can look at a running check, call again,
// and count how many checks came through.
TEST(SecurityCheck, TwoQuickCallsRunOneCheckThatStartsAtTheSettingsTextAndEndsAtItsDate) {
    ModelFixture f;
    ReportGate gate(f.security, kFirst);
    // Closed before the first call, or the check could finish before the second one is made and
    // that one would rightly start a new check.
    gate.close(kFirst);
    auto model = f.make();
    auto& store = model->security();
    int published = 0;
    Observer counter([&] { ++published; });
    // Reading the report inside track() is what subscribes the counter to it, which is why the
    // value itself is thrown away.
    counter.track([&] { (void)store.securityReport(); });

    store.runSecurityCheck();
    // Read straight after the call with no events run between, so the scanning state is set at
    // once. That is what lets the second call see a check under way.
    EXPECT_EQ(store.securityState(), ScanState::scanning("Checking Mac settings…"));
    store.runSecurityCheck();  // ignored: a check runs
    ASSERT_TRUE(waitUntil([&] { return gate.reached() == 1; }));
    testing::drainEvents();
    // The scan reads its clock after all the areas, so by now the progress has reached the last of
    // them. There is still no report, as it is published only at the end.
    EXPECT_EQ(store.securityState(), ScanState::scanning("Checking configuration profiles…"));
    EXPECT_FALSE(store.securityReport());

    gate.open();
    ASSERT_TRUE(waitUntil([&] { return store.securityState().isDone(); }));
    testing::drainEvents();
    // Each check reads the clock once, so a second check would have brought this to 2.
    EXPECT_EQ(gate.reached(), 1) << "the second call started no check";
    EXPECT_EQ(published, 1);
    EXPECT_EQ(store.securityState(), ScanState::done(kFirst)) << "done carries the report's date";
    EXPECT_EQ(store.securityReport()->checkedAt, kFirst);
}

TEST(SecurityCheck, TheFirstAreaKeepsTheStartTextAndALateAreaNeverUndoesDone) {
    ModelFixture f;
    auto model = f.make();
    auto& store = model->security();
    // Taken before the check starts so that the test can play the scanner itself and report an
    // area at moments of its own choosing, even after the end.
    auto report = store.progressReporter();
    store.runSecurityCheck();
    report(Area::settings);
    testing::drainEvents();
    ASSERT_TRUE(waitUntil([&] { return store.securityState().isDone(); }));
    // A copy to compare with. It includes the date, so a late area could neither bring back the
    // scanning state nor alter when the check was done.
    ScanState done = store.securityState();

    report(Area::apps);  // reaches the main thread after the check finished
    testing::drainEvents();
    EXPECT_EQ(store.securityState(), done);
}

TEST(SecurityCheck, TheAreaTextsNameEachArea) {
    // The settings text is the same one a check starts with, so the first area's own report
    // changes nothing on screen.
    const std::vector<std::pair<Area, std::string>> texts = {
        {Area::settings, "Checking Mac settings…"},
        {Area::loginItems, "Checking runs at login…"},
        {Area::apps, "Checking apps…"},
        {Area::extensions, "Checking browser extensions…"},
        {Area::privacy, "Checking privacy permissions…"},
        {Area::profiles, "Checking configuration profiles…"},
    };
    for (const auto& [area, text] : texts) EXPECT_EQ(securityProgressText(area), text);
}

TEST(SecurityCheck, PrivacyIsSkippedWithoutAccessAndTakesPartOnceGrantedBeforeTheNextCheck) {
    ModelFixture f;
    // A readable permission store that allows nothing.
    f.facts->portalGrants = std::vector<platform::PortalGrant>{};
    // Without access the privacy area must be skipped even though the store above could be read.
    // So the skip comes from the access status, not from missing data.
    f.probes.access = FullDiskAccessStatus::notGranted;
    auto model = f.make();
    auto& store = model->security();
    store.runSecurityCheck();
    ASSERT_TRUE(waitUntil([&] { return store.securityState().isDone(); }));
    EXPECT_TRUE(store.securityReport()->skipped.contains(Area::privacy));

    f.probes.access = FullDiskAccessStatus::granted;  // granted in Settings; nobody refreshed yet
    // The status is asked for anew by each check, so a change made between two checks counts
    // without a refresh. The state leaves done within this call, so the wait below is for the
    // second check.
    store.runSecurityCheck();
    ASSERT_TRUE(waitUntil([&] { return store.securityState().isDone(); }));
    EXPECT_FALSE(store.securityReport()->skipped.contains(Area::privacy));
}

TEST(SecurityCheck, ARecheckKeepsTheOldReportUntilReportAndStateChangeInOneTurn) {
    ModelFixture f;
    // The gate begins open, so the first check passes with kFirst as its date and brings the count
    // to 1. It is closed later for the second check only.
    ReportGate gate(f.security, kFirst);
    auto model = f.make();
    auto& store = model->security();
    store.runSecurityCheck();
    ASSERT_TRUE(waitUntil([&] { return store.securityState().isDone(); }));
    // A copy, since the store replaces its report when the second check ends and a reference would
    // then show the new one.
    security::SecurityReport first = *store.securityReport();

    // Every refresh sees the old report with a running check or the new
    // report with its own date: never one field changed without the other.
    std::vector<std::string> seen;
    Observer watcher([&] {
        // Tracks again on each call, so the watcher stays subscribed through every later change
        // and not just the next one.
        watcher.track([&] {
            const auto& state = store.securityState();
            const auto& report = store.securityReport();
            // A fresh report must go with done and the old one with scanning, so the two flags are
            // equal in every allowed state. If the report were published before the state, fresh
            // would be true with done still false, and the mismatch would be recorded.
            bool fresh = report->checkedAt != kFirst;
            if (fresh != state.isDone()) seen.push_back("report and state disagree");
            if (state.isDone() && std::get<ScanState::Done>(state.value).at != report->checkedAt)
                seen.push_back("done without its report's date");
        });
    });
    watcher.track([&] { (void)store.securityState(); (void)store.securityReport(); });

    // Five minutes later, so the two reports can be told apart by date alone.
    const security::Date second = kFirst + std::chrono::minutes(5);
    gate.close(second);
    store.runSecurityCheck();
    ASSERT_TRUE(waitUntil([&] { return gate.reached() == 2; }));
    testing::drainEvents();
    EXPECT_TRUE(store.securityState().isScanning());
    EXPECT_EQ(*store.securityReport(), first) << "the old list stays while the check runs";
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return store.securityState().isDone(); }));
    testing::drainEvents();
    EXPECT_EQ(store.securityReport()->checkedAt, second);
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty vector.
    EXPECT_TRUE(seen.empty()) << seen.front();
}

TEST(SecurityAddToPlan, KeepsAPlannedEntryDropsARefusedPathAndSizesTheRest) {
    ModelFixture f;
    f.engine->refusals["/etc/protected.service"] = "Kelvo never touches system files.";
    f.engine->sizes["/h/.config/autostart/a.desktop"] = 420;
    auto model = f.make();
    auto& basket = model->basket();
    // Already planned with its own size and category, to show that adding the same path again
    // changes neither.
    basket.add({.path = "/h/cache", .bytes = 10, .category = "caches"});

    // waitFor() runs the event loop until the coroutine ends, so the outcome and the plan can be
    // checked on the next line.
    EXPECT_EQ(QCoro::waitFor(model->security().addToPlan("/h/cache", "login_item")), StoreOutcome::unchanged());
    EXPECT_FALSE(model->errorMessage());
    // The outcome lists no path as added and one as refused, with the engine's reason. The same
    // reason goes into the error message shown to the user.
    EXPECT_EQ(QCoro::waitFor(model->security().addToPlan("/etc/protected.service", "login_item")),
              StoreOutcome::went({}, {{"/etc/protected.service", "Kelvo never touches system files."}}));
    EXPECT_EQ(model->errorMessage(),
              "Kelvo won't add /etc/protected.service to the plan: Kelvo never touches system files.")
        << "a refusal says why instead of doing nothing";
    EXPECT_EQ(QCoro::waitFor(model->security().addToPlan("/h/.config/autostart/a.desktop", "login_item")),
              StoreOutcome::went({"/h/.config/autostart/a.desktop"}));
    // The engine has no size for this path. That doesn't count as a refusal: the file is planned
    // all the same, with 0 bytes.
    EXPECT_EQ(QCoro::waitFor(model->security().addToPlan("/h/unreadable", "login_item")),
              StoreOutcome::went({"/h/unreadable"}));

    // Still 10 bytes and "caches", although the call above asked for "login_item".
    EXPECT_EQ(basket.selection().at("/h/cache"), (client::PlanEntry{"/h/cache", 10, "caches"}));
    EXPECT_FALSE(basket.contains("/etc/protected.service"));
    EXPECT_EQ(basket.selection().at("/h/.config/autostart/a.desktop"),
              (client::PlanEntry{"/h/.config/autostart/a.desktop", 420, "login_item"}));
    EXPECT_EQ(basket.selection().at("/h/unreadable").bytes, 0u) << "an unreadable size is 0";
    // Asking about refusals and sizes may touch the disk, so the engine must not be called on the
    // main thread, where it would freeze the window.
    EXPECT_EQ(f.engine->mainThreadCalls, 0);
}

// A login item planned from its finding and moved to the Trash: its finding
// leaves the report, so nothing offers "Add to plan" for a file that is gone;
// put back, the check runs again and the finding returns.
TEST(SecurityFindings, AMovedLoginItemLeavesTheReportAndReturnsWhenPutBack) {
    testing::ModelFixture f;
    auto planning = std::make_shared<testing::PlanningEngine>();
    // Put in place before make(), so the model is built on the engine whose replies this test
    // scripts.
    f.engine = planning;
    const std::string item = "/h/.config/autostart/helper.desktop";
    // Atomic and shared, because the scan raises it away from the test's thread and the function
    // keeps its own copy of the pointer.
    auto checks = std::make_shared<std::atomic<int>>(0);
    f.securityScan = [item, checks](const security::SecurityEnvironment&, security::FullDiskAccess,
                                    const std::function<void(security::Area)>&) {
        ++*checks;
        security::Finding login{.id = "loginItems.helper", .area = Area::loginItems, .severity = security::Severity::review,
                                .title = "helper", .detail = "", .facts = {}, .path = item,
                                .actions = {security::FindingAction::reveal(item), security::FindingAction::trash(item)}};
        security::Finding other{.id = "settings.firewall", .area = Area::settings, .severity = security::Severity::attention,
                                .title = "Firewall", .detail = "", .facts = {}, .path = std::nullopt, .actions = {}};
        // Both findings are returned on every run, whether or not the file was moved. So when the
        // login item disappears below, the model took it out of its report, and no new check did.
        return security::SecurityReport{.findings = {other, login}, .checkedAt = kFirst, .skipped = {}};
    };
    auto model = f.make();
    auto& store = model->security();
    // Looks through the current report for a trash action on this very file. It reads the report
    // without a test for null, so it may be called only after the first check.
    auto offersTrash = [&] {
        return std::ranges::any_of(store.securityReport()->findings, [&](const security::Finding& finding) {
            return std::ranges::count(finding.actions, security::FindingAction::trash(item)) > 0;
        });
    };
    QCoro::waitFor(store.runSecurityCheck());
    ASSERT_TRUE(offersTrash());

    ASSERT_EQ(QCoro::waitFor(store.addToPlan(item, "login_item")), StoreOutcome::went({item}));
    // The engine's scripted replies for the move: one item under batch-1, and the history entry
    // for the same batch, which is handed to restore() later.
    planning->run = client::TrashReport{"batch-1", 1, 0, {}};
    planning->batches = {client::HistoryBatch{"batch-1", 5, "app", 0, {{item, "/t/helper.desktop", 0}}, {}, {}, 1}};
    // The review comes first because execute() takes the plan that review() leaves in
    // reviewingPlan().
    ASSERT_EQ(QCoro::waitFor(model->runner().review()).moved, std::vector{item});
    ASSERT_EQ(QCoro::waitFor(model->runner().execute(*model->runner().reviewingPlan())), StoreOutcome::went({item}));
    EXPECT_FALSE(offersTrash()) << "the moved item's finding is gone";
    ASSERT_EQ(store.securityReport()->findings.size(), 1u);
    EXPECT_EQ(store.securityReport()->findings[0].id, "settings.firewall") << "the others stay";
    // Still the one check from the start, so the finding was removed without scanning again.
    EXPECT_EQ(*checks, 1);

    planning->putBack = client::RestoreResult{{item}, {}};
    ASSERT_EQ(QCoro::waitFor(model->runner().restore(planning->batches[0])), StoreOutcome::went({item}));
    // Both conditions are needed. The state is still done from the first check until the new one
    // starts, so isDone() alone could be true too early, and the count rises before the second
    // report is published.
    ASSERT_TRUE(waitUntil([&] { return *checks == 2 && store.securityState().isDone(); }));
    EXPECT_TRUE(offersTrash()) << "put back, it is found again";
}

}  // namespace
}  // namespace kelvo::app
