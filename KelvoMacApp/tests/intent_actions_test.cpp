// Typed requests in the running model: the snapshot and names the validator
// sees, decisions that wait for a scan or an app listing on the model's
// timers, read-only steps, and every way a confirmation ends, including an
// agent's review or an older quarantine record that opened meanwhile.
#include <gtest/gtest.h>

#include <algorithm>

#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/uninstall_fixture.h"

namespace kelvo::app {
namespace {

using testing::drainEvents;
using testing::junkCategory;
using testing::junkItem;
using testing::waitUntil;
using intent::Intent;
using intent::IntentAction;
using intent::IntentDecision;

// Plans wait at their own gate while `plansHeld`.
class IntentEngine : public testing::UninstallEngine {
public:
    // The inner scope gives up planLock before the base engine makes its plan, so holdPlans() and
    // releasePlans() never wait for a plan being made. The wait blocks the calling thread: a test
    // that holds plans can go on only because the model calls this away from the main thread.
    client::CleanupPlan makePlan(const std::vector<client::PlanEntry>& entries, const std::string& source) override {
        {
            std::unique_lock guard(planLock);
            // With plansHeld false the predicate is true at once and nothing sleeps. It also
            // covers a release that came before the wait and wake-ups without a cause.
            planOpened.wait(guard, [this] { return !plansHeld; });
        }
        return UninstallEngine::makePlan(entries, source);
    }
    // Raises the flag and needs no notify, since it gives no waiter a reason to go on. A plan
    // already past the gate isn't stopped, so call this before the confirmation starts.
    void holdPlans() {
        std::lock_guard guard(planLock);
        plansHeld = true;
    }
    // The flag changes under the lock, so a waiter can't miss it between its test and its sleep.
    // The notify comes after the unlock, so a woken thread can take the mutex straight away.
    void releasePlans() {
        {
            std::lock_guard guard(planLock);
            plansHeld = false;
        }
        planOpened.notify_all();
    }

private:
    // Guards plansHeld, which the test writes on the main thread and makePlan() reads on the
    // engine's thread.
    std::mutex planLock;
    std::condition_variable planOpened;
    bool plansHeld = false;
};

// The path fills both leading fields, so tests name a finding by its file:
// "/h/Downloads/Setup.pkg" is later asked for as "Setup".
client::MalwareMatch match(std::string item, std::string rule) {
    return client::MalwareMatch{item, item, std::move(rule), std::nullopt, std::nullopt, "kelvo", "attention"};
}

// All but the id and the original path is fixed, so two records of one path differ by id alone.
// The quarantine test depends on that to tell an old record from a new one.
client::QuarantinedItem held(std::string id, std::string original) {
    return client::QuarantinedItem{std::move(id), std::move(original), "/q/x", "R", 1'700'000'000, std::nullopt};
}

// The three empty entries are there to be counted: a batch made here shows up in the context with
// a count of 3 and 3000 bytes, whatever `restorable` says.
client::HistoryBatch batch(std::string id, std::int64_t at, std::uint64_t restorable) {
    return client::HistoryBatch{std::move(id), at, "app", 3000, {{}, {}, {}}, {}, {}, restorable};
}

// Keeps what `task` gives in `out` once it is done.
template <typename T>
QCoro::Task<> keep(QCoro::Task<T> task, std::optional<T>* out) {
    // The task is a by-value parameter, so the coroutine's own frame keeps it alive across the
    // await. `out` is a bare pointer and must outlive the returned task. An empty `out` means the
    // task hasn't finished yet.
    T value = co_await task;
    *out = std::move(value);
}

}  // namespace
}  // namespace kelvo::app

namespace kelvo::app {
// GoogleTest finds this by the namespace of its argument, which doesn't look into an unnamed
// namespace. That's why the unnamed one is closed above and opened again below. An outcome without
// text is taken to be a changed one, and its decision is read without a null check.
void PrintTo(const IntentOutcome& outcome, std::ostream* out) {
    if (const std::string* text = outcome.text())
        *out << outcome.value.index() << ": " << *text;
    else
        *out << "changed: " << outcome.changedDecision()->caseName();
}
namespace {

// Gives an intent of full confidence, marked as chosen by the person. The names it concerns stay
// unset, so a test for uninstall or quarantine fills in appName or findingName before it asks for
// a decision.
Intent intentOf(IntentAction action) {
    Intent i;
    i.action = action;
    i.confidence = 1;
    i.chosenByPerson = true;
    return i;
}

Intent cleanEverything() {
    Intent i = intentOf(IntentAction::clean);
    i.target = intent::CleanTarget::recommended();
    i.utterance = "clean everything you recommend";
    return i;
}

// Adds the plan gate to the uninstall fixture, along with helpers that turn the model's coroutines
// into plain calls. They pump the event loop until the answer is there, so a test reads from top
// to bottom.
struct IntentFixture : testing::UninstallFixture {
    std::shared_ptr<IntentEngine> planning = std::make_shared<IntentEngine>();

    // `engine` and `planning` are one object seen through two types. What a test sets through
    // either, such as junk through `engine` or refusePaths through `planning`, reaches the same
    // engine.
    IntentFixture() { engine = planning; }

    // Builds the model from what the fixture holds now. The environment for uninstalls and the one
    // for the whole app share the same fake timers and alerts, so one fireAll() or press() reaches
    // whichever part of the model is waiting.
    AppModel& makeIntentModel(bool withEngine = true) {
        UninstallEnvironment environment;
        environment.appFolders = {apps()};
        environment.places = app_leftovers::XdgPlaces::under(home.str());
        environment.running = &running;
        environment.alerts = &alerts;
        environment.timers = &timers;
        // Reads `engine` when the model opens it, not when the lambda is made. Without an engine
        // it returns an error instead of a null pointer, so the model takes its path for a failed
        // open.
        EngineOpener opener = [this, withEngine](const std::string&, const std::string&)
            -> client::EngineResult<std::shared_ptr<client::KelvoEngineProtocol>> {
            if (!withEngine) return std::unexpected(client::CallError{client::KelvoError::Failed("Permission denied")});
            return engine;
        };
        model = std::make_unique<AppModel>(AppEnvironment{.defaults = defaults,
                                                          .clock = clock,
                                                          .probes = probes,
                                                          .openEngine = opener,
                                                          .home = home.str(),
                                                          .dataDir = at("data/Kelvo"),
                                                          .uninstall = std::move(environment),
                                                          .malware = {.rulesDir = "/rules", .alerts = &alerts},
                                                          .timers = &timers});
        // Access is read now: a later first read would start a second scan.
        model->refreshSystem();
        return *model;
    }
    IntentActions& intents() { return model->intents(); }

    // Replaces the engine's categories and scans again, so a second call stands for a disk that
    // changed after a proposal was made. It returns nothing because ASSERT_TRUE needs a void
    // function; a failure there leaves this helper, not the test.
    void scanJunk(std::vector<client::JunkCategory> categories) {
        engine->junk.categories = std::move(categories);
        QCoro::Task<> scanning = model->cleanup().scanCleanup();
        ASSERT_TRUE(waitUntil([&] { return scanning.isReady(); }));
    }
    // Both answers are in place before the call, because the scan starts running at once and not
    // at the first wait. An empty list of matches gives a finished scan without findings, which
    // isn't the same as no scan.
    void scanMalware(std::vector<client::MalwareMatch> matches) {
        engine->rulesAnswer = client::RulesInfo{1, {}};
        engine->malwareAnswer = client::MalwareScanResult{3, 0, 100, std::move(matches), 10, false};
        QCoro::Task<> scanning = model->malware().runMalwareScan(std::vector<std::string>{"/x"});
        ASSERT_TRUE(waitUntil([&] { return scanning.isReady(); }));
    }
    // A timeout is recorded as a failure and gives a pass-through, so the test goes on without
    // reading an empty optional. Nothing here fires the fake timers: a decision that waits on them
    // needs the test to call decide() itself, as the one for a running scan does.
    IntentDecision decide(Intent i) {
        std::optional<IntentDecision> decided;
        QCoro::Task<> deciding = keep(intents().decide(std::move(i)), &decided);
        EXPECT_TRUE(waitUntil([&] { return decided.has_value(); }));
        return decided.value_or(IntentDecision::passThrough());
    }
    // Returns a copy, since the decision that owns the proposal ends with this call. A decision of
    // another kind fails the test by name and gives an empty proposal instead of a null
    // dereference.
    intent::IntentProposal proposal(Intent i) {
        IntentDecision d = decide(std::move(i));
        EXPECT_NE(d.proposal(), nullptr) << d.caseName();
        return d.proposal() ? *d.proposal() : intent::IntentProposal{};
    }
    // Confirms and waits; `whileWaiting` runs once the confirmation started.
    IntentOutcome confirm(intent::IntentProposal p, const std::function<void()>& whileWaiting = {}) {
        // Declared before the task that writes to it, so it is destroyed after it.
        std::optional<IntentOutcome> outcome;
        QCoro::Task<> confirming = keep(intents().confirm(std::move(p)), &outcome);
        // The confirmation has already run up to its first suspension here, on this same thread.
        // The callback may pump the event loop itself, and it must undo whatever it waits on, such
        // as a held plan or an open question, or the wait below times out.
        if (whileWaiting) whileWaiting();
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(IntentOutcome::failed("timed out"));
    }
    // Puts a proposal from a client named "bot" in the queue and shows it. Its plan id
    // "agent-plan" is what tests pass to closeReview() and what tells this review from one of the
    // app's own.
    void openAgentReview() {
        model->runner().queueProposal(AgentProposal{.plan = {"agent-plan", 5, 0, "mcp:bot", {{"/a", 5, {}}}, {}},
                                                    .client = "bot",
                                                    .reason = std::nullopt});
        model->runner().showNextProposal();
    }
};

// Covers the cases that matter to a clean: an item with its flag set, one without, and one with
// the flag set in an advice-only category. Of the three, just "/h/c/one" may end up in a plan.
const std::vector<client::JunkCategory> kJunk = {
    junkCategory("caches", client::CategoryGroup::system, {junkItem("/h/c/one", 2000, true), junkItem("/h/c/two", 1000, false)}),
    junkCategory("xcode_derived_data", client::CategoryGroup::ai, {junkItem("/h/x/d", 1400, true)},
                 client::CategoryAction::adviceOnly),
};

TEST(IntentContextOfModel, MapsEveryFieldInOrder) {
    IntentFixture f;
    const std::string app = f.makeBundle("Fakeapp", "org.example.fakeapp");
    f.makeIntentModel();
    // Taken before any scan or load, so the three flags must be false by themselves. Empty lists
    // alone couldn't tell "not looked yet" from "looked and found nothing".
    intent::IntentContext empty = f.intents().intentContext();
    EXPECT_FALSE(empty.junkScanned);
    EXPECT_FALSE(empty.appsLoaded);
    EXPECT_FALSE(empty.malwareScanned);

    f.scanJunk(kJunk);
    // Set before the load, which reads the size from the engine under the bundle's path; 4000
    // comes back in the app's entry below.
    f.engine->sizes[app] = 4000;
    f.loadAndWait();
    f.scanMalware({});
    f.engine->batches = {batch("00000000000000aa", 1'700'000'000, 2)};
    f.model->runner().loadHistory();
    // loadHistory() returns before the batches have arrived, so the snapshot must wait until the
    // runner holds them.
    ASSERT_TRUE(waitUntil([&] { return !f.model->runner().history().empty(); }));
    const intent::IntentContext c = f.intents().intentContext();
    EXPECT_EQ(c.home, f.home.str());
    EXPECT_TRUE(c.junkScanned);
    ASSERT_EQ(c.categories.size(), 2u);
    EXPECT_EQ(c.categories[1].id, "xcode_derived_data");
    EXPECT_EQ(c.categories[1].group, "ai");
    // The advice-only action is what makes this category unmovable; its item's flag is set all the
    // same.
    EXPECT_FALSE(c.categories[1].movable);
    EXPECT_TRUE(c.categories[0].movable);
    // The name is the last part of the path: "/h/c/one" gives "one". The order is that of the
    // scan.
    EXPECT_EQ(c.categories[0].items,
              (std::vector<intent::IntentContext::Item>{{"/h/c/one", "one", 2000, true}, {"/h/c/two", "two", 1000, false}}));
    ASSERT_EQ(c.apps.size(), 1u);
    EXPECT_EQ(c.apps[0], (intent::IntentContext::App{"Fakeapp", app, 4000}));
    EXPECT_TRUE(c.appsLoaded);
    EXPECT_TRUE(c.malwareScanned) << "a scan that found nothing still counts";
    EXPECT_TRUE(c.findings.empty());
    // Read as id, time, 3 entries, 3000 bytes and 2 that can be restored. The entries and the
    // restorable ones differ on purpose, so a mix-up of the two fields would show.
    EXPECT_EQ(c.batches, (std::vector<intent::IntentContext::Batch>{{"00000000000000aa", 1'700'000'000, 3, 3000, 2}}));
}

TEST(IntentVocabularyOfModel, QuickListStandsInForAnUnloadedAppList) {
    IntentFixture f;
    f.makeBundle("Fakeapp", "org.example.fakeapp");
    f.makeBundle("Mac Mouse Fix", "org.example.mmf");
    f.makeIntentModel();
    // No app list has been loaded, so these names can come just from the quick look into the app
    // folder. With false the same state gives no names, which shows that the argument decides and
    // not the folder.
    EXPECT_EQ(f.intents().intentVocabulary(true).apps, (std::vector<std::string>{"Fakeapp", "Mac Mouse Fix"}));
    EXPECT_TRUE(f.intents().intentVocabulary(false).apps.empty());
    EXPECT_TRUE(f.model->uninstall().installedApps().empty()) << "the quick list is not stored";

    f.scanJunk(kJunk);
    f.scanMalware({match("/h/Downloads/Setup.pkg", "R")});
    const intent::IntentVocabulary v = f.intents().intentVocabulary(true);
    EXPECT_EQ(v.categories, (std::vector<intent::IntentVocabulary::CategoryName>{{"caches", "caches"},
                                                                                 {"xcode_derived_data", "xcode_derived_data"}}));
    // A finding is known by its file name without the ending: "/h/Downloads/Setup.pkg" becomes
    // "Setup".
    EXPECT_EQ(v.findings, (std::vector<std::string>{"Setup"}));
}

TEST(IntentValidatorOfModel, RefusesEveryPathWithoutAnEngineAndKeepsOutsideNames) {
    IntentFixture f;
    f.makeIntentModel(false);
    // The path itself is harmless and was never planned; having no engine is reason enough to
    // refuse it.
    EXPECT_EQ(f.intents().intentValidator().refusal("/h/a"), "Kelvo's engine isn't running");

    // A second fixture, because whether the engine opens is settled when a model is built.
    IntentFixture g;
    g.makeBundle("Mac Mouse Fix", "org.example.mmf");
    g.makeIntentModel();
    g.loadAndWait();
    Intent uninstall = intentOf(IntentAction::uninstall);
    uninstall.appName = "Mac Mouse Fix";
    const intent::IntentProposal p = g.proposal(uninstall);
    // The app's name must come through word for word, "Mac" included. Just the start is compared,
    // as the rest depends on what the app leaves behind.
    EXPECT_TRUE(p.summary.starts_with("Uninstall Mac Mouse Fix: move the app")) << p.summary;
    g.scanMalware({match("/h/Mac Helper.pkg", "Mac_Rule")});
    Intent quarantine = intentOf(IntentAction::quarantine);
    quarantine.findingName = "Mac Helper";
    const intent::IntentProposal q = g.proposal(quarantine);
    // The finding loses its ".pkg", while the rule keeps its underscore: both come from outside
    // and aren't reworded.
    EXPECT_EQ(q.summary, "Quarantine Mac Helper, which matched “Mac_Rule”.");
    EXPECT_NE(q.detail.find("Kelvo asks once more before it moves."), std::string::npos) << q.detail;
}

TEST(IntentDecide, WaitsOnTheTimersForARunningJunkScan) {
    IntentFixture f;
    f.makeIntentModel();
    f.engine->junk.categories = kJunk;
    // Closed before the scan starts, or the scan could finish before the decision gets to see it
    // running.
    f.engine->closeGate();
    QCoro::Task<> scanning = f.model->cleanup().scanCleanup();
    std::optional<IntentDecision> decided;
    QCoro::Task<> deciding = keep(f.intents().decide(cleanEverything()), &decided);
    // decide() runs up to its first wait within the call, so the timer is already there without
    // the event loop having turned.
    ASSERT_EQ(f.timers.pending.size(), 1u);
    EXPECT_EQ(f.timers.pending[0].first, std::chrono::milliseconds(200));
    f.timers.fireAll();
    drainEvents();
    EXPECT_FALSE(decided) << "still scanning: it looks again";
    // One timer again: the first was used up and the decision set a new one. None would mean it
    // gave up, two that it waits twice over.
    ASSERT_EQ(f.timers.pending.size(), 1u);
    f.engine->openGate();
    ASSERT_TRUE(waitUntil([&] { return scanning.isReady(); }));
    EXPECT_FALSE(decided) << "the next look comes with the timer";
    f.timers.fireAll();
    ASSERT_TRUE(waitUntil([&] { return decided.has_value(); }));
    ASSERT_NE(decided->proposal(), nullptr) << decided->caseName();
    // The one scan is the one started by the test. The decision used its result and started none
    // of its own.
    EXPECT_EQ(f.engine->scans, 1) << "no second scan";
}

TEST(IntentDecide, ScansFirstLoadsAppsAndRereadsHistory) {
    IntentFixture f;
    f.makeBundle("Fakeapp", "org.example.fakeapp");
    f.makeIntentModel();
    f.engine->junk.categories = kJunk;
    // Nothing has been scanned, so this decision has to start the scan and wait for it before it
    // can propose anything.
    const intent::IntentProposal clean = f.proposal(cleanEverything());
    EXPECT_EQ(f.engine->scans, 1);
    // Of the three items in kJunk, "two" has no flag and "d" sits in an advice-only category,
    // which leaves "/h/c/one" with its 2000 bytes.
    EXPECT_EQ(clean.entries, (std::vector<intent::IntentPlanEntry>{{"/h/c/one", 2000, "caches"}}));

    Intent uninstall = intentOf(IntentAction::uninstall);
    // Lower case on purpose: it must still find "Fakeapp.app". No test helper loaded the apps, so
    // the decision did that too.
    uninstall.appName = "fakeapp";
    EXPECT_EQ(f.proposal(uninstall).kind, intent::ProposalKind::uninstall(f.apps() + "/Fakeapp.app"));

    // Changed in the engine alone, without a loadHistory(). The restore can name this batch just
    // by reading the history again.
    f.engine->batches = {batch("00000000000000bb", 1'700'000'100, 1)};
    EXPECT_EQ(f.proposal(intentOf(IntentAction::restore)).kind, intent::ProposalKind::restore("00000000000000bb"));
    EXPECT_EQ(f.model->runner().history(), f.engine->batches);
    // Counts engine calls made on the main thread. One would freeze the window for as long as the
    // engine works.
    EXPECT_EQ(f.engine->mainThreadCalls, 0);
}

TEST(IntentPerform, ReadOnlySteps) {
    IntentFixture f;
    f.makeIntentModel();
    // Leaves a subject from another page behind, so that opening the Uninstaller has something to
    // clear.
    f.model->inspect(Inspected::category("caches"));
    f.intents().perform(intent::ReadOnlyStep::openPage(intent::IntentPage::apps, std::nullopt));
    EXPECT_EQ(f.model->page(), Page::apps);
    EXPECT_FALSE(f.model->inspected()) << "a junk category is no subject of the Uninstaller";
    f.intents().perform(intent::ReadOnlyStep::openPage(intent::IntentPage::developer, "npm_cache"));
    EXPECT_EQ(f.model->page(), Page::developer);
    EXPECT_EQ(f.model->inspected(), Inspected::category("npm_cache"));

    // Closed first, so the check below proves that the question opened the assistant.
    f.model->sidekick().setMode(Sidekick::Mode::closed);
    f.intents().perform(intent::ReadOnlyStep::explain("what is a cache?"));
    EXPECT_NE(f.model->sidekick().mode(), Sidekick::Mode::closed);
    ASSERT_TRUE(f.model->sidekick().current());
    const auto& sent = f.model->sidekick().current()->messages;
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const SidekickMessage& m) {
        return m.role == SidekickMessage::Role::user && m.text == "what is a cache?";
    })) << "sent to the assistant";

    // With the gate closed the scan can't finish, so seeing it still run proves that perform()
    // came back without waiting for it.
    f.engine->closeGate();
    f.intents().perform(intent::ReadOnlyStep::scanJunk());
    EXPECT_TRUE(f.model->cleanup().cleanupState().isScanning()) << "returns while the scan runs";
    // A junk scan leaves the person on the page they were on; the malware scan further down moves
    // to the Security page.
    EXPECT_EQ(f.model->page(), Page::developer);
    f.engine->openGate();
    ASSERT_TRUE(waitUntil([&] { return f.model->cleanup().cleanupState().isDone(); }));

    f.engine->rulesAnswer = client::RulesInfo{1, {}};
    f.engine->malwareAnswer = client::MalwareScanResult{3, 0, 100, {}, 10, false};
    f.intents().perform(intent::ReadOnlyStep::malwareScan());
    EXPECT_EQ(f.model->page(), Page::security);
    ASSERT_TRUE(waitUntil([&] { return f.model->malware().malwareResult().has_value(); }));
}

TEST(IntentConfirmClean, OpensTheReviewOrSaysWhyNot) {
    IntentFixture f;
    f.makeIntentModel();
    // Both items are flagged, and 2,000,000,000 + 1,400,000,000 bytes give the "≤3.4 GB" and the
    // "2 items" in the message below.
    f.scanJunk({junkCategory("caches", client::CategoryGroup::system,
                             {junkItem("/h/c/one", 2'000'000'000, true), junkItem("/h/c/two", 1'400'000'000, true)})});
    const intent::IntentProposal p = f.proposal(cleanEverything());

    f.openAgentReview();
    EXPECT_EQ(f.confirm(p), IntentOutcome::failed("Finish the review that's open first."));
    f.model->runner().closeReview("agent-plan");

    // Refusing both paths leaves a plan without items, and an empty review must not open. The
    // proposal survives this: the same `p` succeeds once the refusals are lifted.
    f.planning->refusePaths = {"/h/c/one", "/h/c/two"};
    EXPECT_EQ(f.confirm(p), IntentOutcome::failed("Kelvo's safety rules refused every item, so there's nothing to review."));
    EXPECT_FALSE(f.model->runner().reviewingPlan());

    f.planning->refusePaths = {};
    EXPECT_EQ(f.confirm(p), IntentOutcome::handedOn("Opened the review: 2 items, ≤3.4 GB."));
    ASSERT_TRUE(f.model->runner().reviewingPlan());
    // Source "app" together with no reviewed proposal marks the review as the app's own and not
    // one queued by an agent.
    EXPECT_EQ(f.model->runner().reviewingPlan()->source, "app");
    EXPECT_FALSE(f.model->runner().reviewingProposal());
    EXPECT_FALSE(f.model->runner().planWorking());
}

TEST(IntentConfirmClean, AnAgentReviewOpenedWhileThePlanIsMadeStays) {
    IntentFixture f;
    f.makeIntentModel();
    f.scanJunk(kJunk);
    const intent::IntentProposal p = f.proposal(cleanEverything());
    // Must come before the confirmation, or the plan could be done before the agent's review
    // opens.
    f.planning->holdPlans();
    const IntentOutcome outcome = f.confirm(p, [&] {
        // planWorking() shows that the confirmation is past its first look for an open review.
        // Opening the agent's review any earlier would test just that first look, as the test
        // above does.
        ASSERT_TRUE(waitUntil([&] { return f.model->runner().planWorking(); }));
        f.openAgentReview();
        f.planning->releasePlans();
    });
    EXPECT_EQ(outcome, IntentOutcome::failed("Finish the review that's open first."));
    ASSERT_TRUE(f.model->runner().reviewingProposal());
    // The plan that came late is dropped, and the review the person is looking at isn't replaced.
    EXPECT_EQ(f.model->runner().reviewingPlan()->id, "agent-plan");
    EXPECT_FALSE(f.model->runner().planWorking());
}

TEST(IntentConfirmClean, ChangedCategoriesOrNoEngine) {
    IntentFixture f;
    f.makeIntentModel();
    f.scanJunk(kJunk);
    intent::IntentProposal p = f.proposal(cleanEverything());
    // The proposal in `p` was made for "caches", which this scan no longer has. Confirming decides
    // again from the new scan and hands back a proposal for "logs" instead of cleaning what was
    // never shown.
    f.scanJunk({junkCategory("logs", client::CategoryGroup::system, {junkItem("/h/l/a", 10, true)})});
    const IntentOutcome changed = f.confirm(p);
    ASSERT_NE(changed.changedDecision(), nullptr);
    EXPECT_EQ(changed.changedDecision()->proposal()->kind, intent::ProposalKind::clean({"logs"}));

}

TEST(IntentConfirmUninstall, OnlyAReviewOfItsOwnIsHandedOn) {
    IntentFixture f;
    const std::string app = f.makeBundle("Fakeapp", "org.example.fakeapp");
    f.makeIntentModel();
    f.loadAndWait();
    Intent i = intentOf(IntentAction::uninstall);
    i.appName = "Fakeapp";
    const intent::IntentProposal p = f.proposal(i);

    f.openAgentReview();
    EXPECT_EQ(f.confirm(p), IntentOutcome::failed("Finish the review that's open first."));
    f.model->runner().closeReview("agent-plan");

    // The app runs; while the person is asked to quit it an agent's review
    // opens, then the person declines.
    f.running.start(app);
    // A review is open when the question ends, but it belongs to the agent. Judging by "some
    // review is open" would report the uninstall as handed on though the person pressed Cancel.
    const IntentOutcome declined = f.confirm(p, [&] {
        ASSERT_TRUE(waitUntil([&] { return f.alerts.isAsking(); }));
        f.openAgentReview();
        f.alerts.press("Cancel");
    });
    EXPECT_EQ(declined, IntentOutcome::cancelled("Not uninstalled."));
    f.model->runner().closeReview("agent-plan");
    // With the app no longer running there is nothing to ask about quitting, so the next
    // confirmation goes straight to its review.
    f.running.running.clear();

    EXPECT_EQ(f.confirm(p), IntentOutcome::handedOn("Opened the uninstall review for Fakeapp."));
    EXPECT_FALSE(f.model->runner().reviewingProposal());
}

TEST(IntentConfirmQuarantine, DoneOnlyForANewRecord) {
    IntentFixture f;
    f.makeIntentModel();
    f.scanMalware({match("/h/Downloads/Setup.pkg", "R")});
    Intent i = intentOf(IntentAction::quarantine);
    i.findingName = "Setup";
    const intent::IntentProposal p = f.proposal(i);

    // An older record of the same path is still held; the person declines.
    f.engine->quarantinedList = {held("00000000000000a1", "/h/Downloads/Setup.pkg")};
    // The model must know the older record before the confirmation begins, or that record would
    // look new afterwards.
    QCoro::Task<> reading = f.model->malware().readQuarantinedIfEmpty();
    ASSERT_TRUE(waitUntil([&] { return reading.isReady(); }));
    ASSERT_EQ(f.model->malware().quarantined().size(), 1u);
    // A record for this very path is held, yet nothing was quarantined now. Looking for the path
    // alone would wrongly say done.
    EXPECT_EQ(f.confirm(p, [&] {
        ASSERT_TRUE(waitUntil([&] { return f.alerts.isAsking(); }));
        f.alerts.press("Cancel");
    }),
              IntentOutcome::cancelled("Not quarantined."));

    // The new record has the same path and another id, a2 instead of a1. It is set as the answer
    // and added to the list, so both ways of asking the engine agree.
    f.engine->quarantineAnswer = held("00000000000000a2", "/h/Downloads/Setup.pkg");
    f.engine->quarantinedList.push_back(held("00000000000000a2", "/h/Downloads/Setup.pkg"));
    EXPECT_EQ(f.confirm(p, [&] {
        ASSERT_TRUE(waitUntil([&] { return f.alerts.isAsking(); }));
        f.alerts.press("Quarantine");
    }),
              IntentOutcome::done("Quarantined Setup.pkg. Put it back from the Security check."));

    EXPECT_NE(f.confirm(p).changedDecision(), nullptr) << "the match left the scan's result";
}

TEST(IntentConfirmRestore, CountsWhatCameBack) {
    IntentFixture f;
    f.makeIntentModel();
    f.engine->batches = {batch("00000000000000cc", 1'700'000'000, 3)};
    const intent::IntentProposal p = f.proposal(intentOf(IntentAction::restore));
    f.planning->putBack = client::RestoreResult{{"/a", "/b"}, {}};
    // Keeps the restore inside the engine until release(), which gives the test time to change the
    // history under it.
    f.planning->held = true;
    const IntentOutcome outcome = f.confirm(p, [&] {
        ASSERT_TRUE(waitUntil([&] { return f.planning->restores == 1; }));
        // After the restore one of three entries is left to put back. That agrees with the two
        // paths in the result, "/a" and "/b", and with the "2 items" reported.
        f.engine->batches = {batch("00000000000000cc", 1'700'000'000, 1)};
        f.planning->release();
    });
    EXPECT_EQ(outcome, IntentOutcome::done("Put back 2 items."));

    // With no batches left, the same proposal is decided again and comes back as changed, without
    // a second restore being reported.
    f.engine->batches = {};
    EXPECT_NE(f.confirm(p).changedDecision(), nullptr) << "the history no longer proposes it";
}

}  // namespace
}  // namespace kelvo::app
