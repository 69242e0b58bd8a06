// Review, execution and restore on the app model, with the agent proposal
// hand-off around the review sheet.
#include <gtest/gtest.h>

#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/model_fixture.h"
#include "KelvoMacApp/tests/planning_engine.h"

namespace kelvo::app {
namespace {

using client::CategoryGroup;
using testing::junkCategory;
using testing::junkItem;
using testing::mapNode;
using testing::PlanningEngine;
using testing::waitUntil;


// Builds a waiting agent plan as if the engine had already made it, with source "agent" and
// nothing rejected. The id matters most: the runner's status map and closeReview both go by it, so
// two proposals in one test need different ids.
AgentProposal proposal(std::string id, std::vector<client::PlanEntry> items, std::string client = "claude") {
    return {.plan = client::CleanupPlan{std::move(id), 0, 0, "agent", std::move(items), {}},
            .client = std::move(client),
            .reason = "tidy up"};
}

// A model that has already finished one junk scan, so every test starts with the default ticks in
// the basket: a and b from caches and a from logs, 100 + 200 + 50 = 350 bytes. /h/c/c is listed
// but not ticked. The two helpers run a coroutine to its end and keep its answer in `reviewed` or
// `ran`, because a googletest ASSERT can only be used in a function that returns void.
struct PlanFixture : testing::ModelFixture {
    // Held here as well as given to the model, so a test can change the engine's answers and read
    // its counters while the model is using it.
    std::shared_ptr<PlanningEngine> planning = std::make_shared<PlanningEngine>();
    std::unique_ptr<AppModel> model;

    PlanFixture() {
        // The engine has to be in place before make(), which builds the model from the fixture.
        engine = planning;
        planning->junk.categories = {
            junkCategory("caches", CategoryGroup::system,
                         {junkItem("/h/c/a", 100, true), junkItem("/h/c/b", 200, true), junkItem("/h/c/c", 300, false)}),
            junkCategory("logs", CategoryGroup::system, {junkItem("/h/l/a", 50, true)}),
        };
        model = make();
        model->cleanup().scanCleanup();
        // EXPECT rather than ASSERT, since a fatal assertion returns from its function and doesn't
        // compile in a constructor.
        EXPECT_TRUE(waitUntil([&] { return model->cleanup().cleanupState().isDone(); }));
        testing::drainEvents();
    }

    // Waits for the sheet's plan first and for the coroutine second. It suits only a review that
    // opens a plan: with an empty selection none ever opens, so that test calls review() itself. A
    // failed ASSERT leaves only this helper, and the test body goes on.
    void reviewAndWait() {
        QCoro::Task<StoreOutcome> reviewing = model->runner().review();
        ASSERT_TRUE(waitUntil([&] { return model->runner().reviewingPlan().has_value(); }));
        ASSERT_TRUE(waitUntil([&] { return reviewing.isReady(); }));
        reviewed = QCoro::waitFor(reviewing);
    }
    // Takes the plan by value because callers pass the one under review, and a run closes that
    // review while the plan is still needed. The events are drained at the end so that updates
    // queued by the run have landed before the test looks at the lists.
    void executeAndWait(client::CleanupPlan plan) {
        QCoro::Task<StoreOutcome> running = model->runner().execute(std::move(plan));
        ASSERT_TRUE(waitUntil([&] { return running.isReady(); }));
        EXPECT_FALSE(model->runner().planWorking());
        ran = QCoro::waitFor(running);
        testing::drainEvents();
    }
    // What the last review and run said they did.
    StoreOutcome reviewed;
    StoreOutcome ran;
};

// For tests that start a task themselves, often to check something else while it is in flight. It
// returns a value, so it uses EXPECT where the fixture's helpers use ASSERT.
StoreOutcome outcomeOf(QCoro::Task<StoreOutcome>& task) {
    EXPECT_TRUE(waitUntil([&] { return task.isReady(); }));
    return QCoro::waitFor(task);
}

TEST(PlanReview, MakesAPlanOfTheSelectionAndOpensIt) {
    PlanFixture f;
    f.reviewAndWait();
    // A review moves nothing, yet it answers with the accepted paths in the same form that a run
    // uses for the moved ones.
    EXPECT_EQ(f.reviewed, StoreOutcome::went({"/h/c/a", "/h/c/b", "/h/l/a"}));
    EXPECT_FALSE(f.model->runner().planWorking());
    const auto& plan = *f.model->runner().reviewingPlan();
    EXPECT_EQ(plan.source, "app");
    EXPECT_EQ(plan.items.size(), 3u);
    EXPECT_EQ(plan.bytes, 350u);
    EXPECT_FALSE(f.model->runner().reviewingProposal());
}

TEST(PlanReview, AnAllRefusedPlanStillOpensAndTheSelectionStays) {
    PlanFixture f;
    // Makes the engine reject all three ticked paths, so the plan comes back with no items and
    // three rejections. It still has to open, or the person would never see the reasons.
    f.planning->refuse = true;
    auto before = f.model->basket().selection();
    f.reviewAndWait();
    EXPECT_TRUE(f.model->runner().reviewingPlan()->items.empty());
    EXPECT_EQ(f.model->runner().reviewingPlan()->rejected.size(), 3u);
    EXPECT_FALSE(f.reviewed.movedAny());
    EXPECT_EQ(f.reviewed.refused, f.model->runner().reviewingPlan()->rejected) << "each with its reason";
    EXPECT_EQ(f.model->basket().selection(), before);
}

TEST(PlanReview, AnEmptySelectionAsksNothing) {
    PlanFixture f;
    f.model->basket().clear();
    QCoro::Task<StoreOutcome> reviewing = f.model->runner().review();
    EXPECT_EQ(outcomeOf(reviewing), StoreOutcome::unchanged());
    // The answer `unchanged` alone could also follow a wasted call, so the engine's own counter
    // shows that it was never asked for a plan.
    EXPECT_EQ(f.planning->plans, 0);
    EXPECT_FALSE(f.model->runner().planWorking());
    EXPECT_FALSE(f.model->runner().reviewingPlan());
}

TEST(PlanRoad, WithoutAnEngineNothingChanges) {
    // Uses the plain model fixture because PlanFixture needs a working engine for the scan in its
    // constructor.
    testing::ModelFixture f;
    f.engineFails = true;
    auto model = f.make();
    // Without a tick, review() would stop at the empty selection and answer `unchanged` before it
    // got as far as the missing engine.
    model->basket().toggle(mapNode(1, 0, "/h/x", 1), false);
    const StoreOutcome noEngine = StoreOutcome::failed(std::string(kNoEngineText));
    QCoro::Task<StoreOutcome> calls[] = {
        model->runner().review(),
        model->runner().execute(client::CleanupPlan{"p", 0, 0, "app", {}, {}}),
        model->runner().restore(client::HistoryBatch{"b", 0, "app", 0, {}, {}, {}, 0}),
    };
    for (auto& call : calls) EXPECT_EQ(outcomeOf(call), noEngine);
    testing::drainEvents();
    EXPECT_FALSE(model->runner().planWorking());
    EXPECT_FALSE(model->runner().reviewingPlan());
    // The reason travels in the outcome only, so the model's shared error message stays empty.
    EXPECT_FALSE(model->errorMessage());
}

TEST(PlanExecute, PrunesWhatMovedAndUnplansWhatWasSkipped) {
    PlanFixture f;
    using client::MapNodeKind;
    // Nodes 1, 2 and 3 sit directly under the root and make up the three map children. The two big
    // files hang under node 3 and show up in the largest files instead. Paths here overlap the
    // junk items on purpose, so one run has to prune the junk list, the map and the largest files
    // together.
    f.planning->nodes = {mapNode(0, std::nullopt, "/h", 100, MapNodeKind::folder, 3),
                         mapNode(1, 0, "/h/c/a", 30), mapNode(2, 0, "/h/c/a/inner", 20), mapNode(3, 0, "/h/other", 10, MapNodeKind::folder, 2),
                         mapNode(4, 3, "/h/l/a", 60'000'000, MapNodeKind::file), mapNode(5, 3, "/h/big", 55'000'000, MapNodeKind::file)};
    f.planning->walk = testing::mapSummary("/h", 100, 2);
    f.model->storageMap().scanMap();
    ASSERT_TRUE(waitUntil([&] { return f.model->storageMap().mapState().isDone(); }));
    ASSERT_EQ(f.model->storageMap().mapChildren().size(), 3u);
    ASSERT_EQ(f.model->storageMap().largestFiles().size(), 2u);
    f.planning->batches = {client::HistoryBatch{"batch-1", 5, "app", 350, {}, {}, {}, 2}};
    // Two items moved with 100 + 50 = 150 bytes, and b was skipped. The report gives only a count
    // for the moved ones, so the paths in the outcome come from the plan's items less the skipped:
    // {a, b, l/a} without b.
    f.planning->run = client::TrashReport{"batch-1", 2, 150, {{"/h/c/b", "It's in use"}}};
    f.reviewAndWait();
    f.executeAndWait(*f.model->runner().reviewingPlan());

    EXPECT_FALSE(f.model->runner().reviewingPlan());
    EXPECT_EQ(f.ran, StoreOutcome::went({"/h/c/a", "/h/l/a"}, {{"/h/c/b", "It's in use"}}));
    EXPECT_EQ(f.model->runner().lastReport()->batchId, "batch-1");
    EXPECT_TRUE(f.model->basket().selection().empty()) << "a skipped item leaves the plan";
    EXPECT_EQ(f.model->runner().lastRefused(), (std::vector<client::PathIssue>{{"/h/c/b", "It's in use"}}));
    const auto& categories = f.model->cleanup().categories();
    ASSERT_EQ(categories.size(), 1u) << "logs lost its only item";
    EXPECT_EQ(categories[0].id, "caches");
    EXPECT_EQ(categories[0].items.size(), 2u);
    // Only a left the category: 600 - 100 = 500 bytes. The skipped b and the unplanned c are still
    // listed.
    EXPECT_EQ(categories[0].bytes, 500u);
    // The map drops a node when its own path moved. /h/c/a matches and goes, /h/c/a/inner is a
    // different path and stays.
    ASSERT_EQ(f.model->storageMap().mapChildren().size(), 2u);
    EXPECT_EQ(f.model->storageMap().mapChildren()[0].path, "/h/c/a/inner") << "a node inside a moved folder stays";
    EXPECT_EQ(f.model->storageMap().largestFiles().size(), 1u);
    EXPECT_EQ(f.model->runner().history().size(), 1u);
    EXPECT_TRUE(f.model->runner().agentPlanStatus().empty()) << "a person's plan has no agent status";
    EXPECT_TRUE(f.model->runner().agentActivity().empty());
}

// Refused at review or skipped by the run: both stay on disk and in the
// lists, leave the plan, and are reported with their reasons beside what
// moved; a tick from elsewhere that was not in the plan stays planned.
TEST(PlanExecute, APartialRunReportsTheRefusedAndKeepsOnlyWhatIsStillPlanned) {
    PlanFixture f;
    // Splits the three ticked paths over three fates: a is refused at review, b is skipped by the
    // run, and only l/a moves.
    f.planning->refusePaths = {"/h/c/a"};
    f.planning->batches = {client::HistoryBatch{"batch-1", 5, "app", 50, {}, {}, {}, 1}};
    f.planning->run = client::TrashReport{"batch-1", 1, 50, {{"/h/c/b", "It's in use"}}};
    f.reviewAndWait();
    ASSERT_EQ(f.model->runner().reviewingPlan()->rejected.size(), 1u);
    // Ticked after the plan was made, so the run knows nothing of it. This shows that the basket
    // loses the paths the plan dealt with and isn't simply cleared.
    f.model->basket().toggle(mapNode(9, 0, "/h/later", 7), false);
    f.executeAndWait(*f.model->runner().reviewingPlan());

    ASSERT_TRUE(f.model->runner().lastReport());
    // The review's refusals come first and the run's follow. Both have to be carried along,
    // because the engine's report names only b.
    EXPECT_EQ(f.ran, StoreOutcome::went({"/h/l/a"}, {{"/h/c/a", "It's outside your home folder"}, {"/h/c/b", "It's in use"}}));
    EXPECT_EQ(f.model->runner().lastReport()->moved, 1u);
    EXPECT_EQ(f.model->runner().lastRefused(),
              (std::vector<client::PathIssue>{{"/h/c/a", "It's outside your home folder"}, {"/h/c/b", "It's in use"}}));
    EXPECT_EQ(f.model->basket().selection().size(), 1u);
    EXPECT_TRUE(f.model->basket().contains("/h/later"));
    ASSERT_EQ(f.model->cleanup().categories().size(), 1u);
    // All three are there because a and b were refused and c was never planned, while logs is gone
    // with its only item.
    EXPECT_EQ(f.model->cleanup().categories()[0].items.size(), 3u) << "the refused stay listed";

    // Dismissing clears the report and the refusals together, so no reasons are left showing for a
    // run that is no longer on screen.
    f.model->runner().dismissReport();
    EXPECT_FALSE(f.model->runner().lastReport());
    EXPECT_TRUE(f.model->runner().lastRefused().empty());
}

// What comes back from the Trash is looked for again: the junk scan runs
// once more and the map walks its root again, keeping the open folder.
TEST(PlanRestore, APutBackScansJunkAndTheMapAgainSoTheItemsReappear) {
    PlanFixture f;
    using client::MapNodeKind;
    f.planning->nodes = {mapNode(0, std::nullopt, "/h", 100, MapNodeKind::folder, 1),
                         mapNode(1, 0, "/h/c", 100, MapNodeKind::folder, 1), mapNode(2, 1, "/h/c/a", 100)};
    f.planning->walk = testing::mapSummary("/h", 100, 1);
    f.model->storageMap().scanMap("/h");
    ASSERT_TRUE(waitUntil([&] { return f.model->storageMap().mapState().isDone(); }));
    // Goes one level down, from /h into /h/c, so the stack has two entries and the test can tell a
    // kept folder from a return to the root.
    f.model->storageMap().open(f.model->storageMap().mapChildren()[0]);
    ASSERT_TRUE(waitUntil([&] { return f.model->storageMap().mapStack().size() == 2u; }));

    f.planning->batches = {client::HistoryBatch{"batch-1", 5, "app", 100, {{"/h/c/a", "/t/a", 100}}, {}, {}, 1}};
    // Nothing is listed as skipped, so the model takes all three planned items as moved. That
    // empties logs, which is why its return further down proves a new scan.
    f.planning->run = client::TrashReport{"batch-1", 1, 100, {}};
    f.reviewAndWait();
    f.executeAndWait(*f.model->runner().reviewingPlan());
    // Earlier scans and walks have already been counted, one of them in the fixture's constructor,
    // so the wait below compares with these numbers.
    int scansBefore = f.planning->scans;
    std::size_t walksBefore = f.planning->walkedRoots.size();

    f.planning->putBack = client::RestoreResult{{"/h/c/a"}, {}};
    f.model->runner().undoLastRun();
    // Both states are already done when the undo starts, so waiting for isDone() alone would pass
    // at once. The counters show that a new scan and a new walk really began.
    ASSERT_TRUE(waitUntil([&] {
        return f.planning->scans == scansBefore + 1 && f.model->cleanup().cleanupState().isDone() &&
               f.planning->walkedRoots.size() == walksBefore + 1 && f.model->storageMap().mapState().isDone();
    }));
    testing::drainEvents();
    ASSERT_EQ(f.model->cleanup().categories().size(), 2u) << "logs is back";
    EXPECT_EQ(f.model->cleanup().categories()[0].items.size(), 3u);
    ASSERT_EQ(f.model->storageMap().mapStack().size(), 2u) << "the open folder stays open";
    EXPECT_EQ(f.model->storageMap().mapStack()[1].path, "/h/c");
    ASSERT_EQ(f.model->storageMap().mapChildren().size(), 1u);
    EXPECT_EQ(f.model->storageMap().mapChildren()[0].path, "/h/c/a");
    // Every engine call this test causes, scans and walks included, has to stay off the main
    // thread, where it would block the interface.
    EXPECT_EQ(f.planning->mainThreadCalls, 0);
}

// A scan already running when the items came back may have passed them:
// another scan follows it.
TEST(PlanRestore, APutBackDuringAScanScansAgainAfterIt) {
    PlanFixture f;
    int scansBefore = f.planning->scans;
    // The closed gate holds the scan inside the engine, so the put-back is certain to arrive while
    // it runs.
    f.planning->closeGate();
    f.model->cleanup().scanCleanup();
    ASSERT_TRUE(f.model->cleanup().cleanupState().isScanning());
    f.planning->putBack = client::RestoreResult{{"/h/c/a"}, {}};
    f.model->runner().restore(client::HistoryBatch{"b", 0, "app", 1, {{"/h/c/a", "/t/a", 1}}, {}, {}, 1});
    // One active thread means that the restore's worker has finished and only the held scan is
    // left. Draining the events then lets the model take in the put-back before the gate opens;
    // otherwise the scan might end first and the overlap would go untested.
    ASSERT_TRUE(waitUntil([&] { return f.planning->restores == 1 && f.model->pool().activeThreadCount() == 1; }));
    testing::drainEvents();
    f.planning->openGate();
    // Two more than before: the held scan and the one that follows it.
    ASSERT_TRUE(waitUntil([&] { return f.planning->scans == scansBefore + 2 && f.model->cleanup().cleanupState().isDone(); }));
}

TEST(PlanRestore, NothingPutBackScansNothing) {
    PlanFixture f;
    int scansBefore = f.planning->scans;
    f.planning->putBack = client::RestoreResult{{}, {{"/h/c/a", "It's no longer in the Trash"}}};
    f.model->runner().restore(client::HistoryBatch{"b", 0, "app", 1, {{"/h/c/a", "/t/a", 1}}, {}, {}, 1});
    // The error message marks the end of the restore. The events are drained after it so that a
    // scan queued by mistake would have started and been counted.
    ASSERT_TRUE(waitUntil([&] { return f.planning->restores == 1 && f.model->errorMessage().has_value(); }));
    testing::drainEvents();
    EXPECT_EQ(f.planning->scans, scansBefore);
    EXPECT_TRUE(f.planning->walkedRoots.empty());
}

TEST(PlanExecute, AFailedRunClosesTheSheetAndLeavesEverything) {
    PlanFixture f;
    f.planning->run = std::unexpected(client::CallError{
        client::KelvoError::Failed("no plan with that id (it may have expired or already run)")});
    // Keeps the failure aside while a run that succeeds goes first. That run leaves the report
    // "old", which the failed one must not replace.
    auto failure = f.planning->run;
    f.planning->run = client::TrashReport{"old", 1, 1, {}};
    f.reviewAndWait();
    f.executeAndWait(*f.model->runner().reviewingPlan());
    f.planning->run = failure;
    auto agent = proposal("agent-plan", {{"/h/q", 4, std::nullopt}});
    // Two proposals wait and the first is opened, so the failing run has a next one to move on to.
    f.model->runner().queueProposal(agent);
    f.model->runner().queueProposal(proposal("next", {}));
    f.model->runner().showNextProposal();
    // Copied after the first run, which has itself pruned the basket and the categories. The
    // comparison is about the failing run alone.
    auto selection = f.model->basket().selection();
    auto categories = f.model->cleanup().categories();
    f.executeAndWait(agent.plan);

    // The raw string needs its x delimiter because the text itself contains a closing bracket
    // followed by a quote, which would end a plain one early.
    EXPECT_EQ(f.model->errorMessage(),
              R"x(Failed(message: "no plan with that id (it may have expired or already run)"))x");
    EXPECT_EQ(f.ran, StoreOutcome::failed(*f.model->errorMessage()));
    EXPECT_EQ(f.model->runner().agentPlanStatus().at("agent-plan").kind, AgentPlanStatus::Kind::failed);
    EXPECT_EQ(f.model->runner().lastReport()->batchId, "old");
    EXPECT_EQ(f.model->basket().selection(), selection);
    EXPECT_EQ(f.model->cleanup().categories(), categories);
    ASSERT_TRUE(f.model->runner().reviewingProposal());
    EXPECT_EQ(f.model->runner().reviewingPlan()->id, "next") << "the next waiting proposal opens";
}

TEST(PlanExecute, AnAgentsPlanIsMarkedMovedAndLogged) {
    PlanFixture f;
    auto agent = proposal("agent-plan", {{"/h/q", 12'000, std::nullopt}});
    f.model->runner().queueProposal(agent);
    f.model->runner().showNextProposal();
    f.planning->run = client::TrashReport{"b", 1, 12'000, {}};
    f.executeAndWait(agent.plan);

    // The status stays in the map after the sheet has closed, found by the plan's id and holding
    // the run's report.
    const auto& status = f.model->runner().agentPlanStatus().at("agent-plan");
    EXPECT_EQ(status.kind, AgentPlanStatus::Kind::moved);
    EXPECT_EQ(status.report->batchId, "b");
    ASSERT_EQ(f.model->runner().agentActivity().size(), 1u);
    const auto& line = f.model->runner().agentActivity()[0];
    EXPECT_EQ(line.client, "claude");
    EXPECT_EQ(line.action, "Moved to Trash");
    // The size is in decimal units: 12'000 bytes read as 12 KB.
    EXPECT_EQ(line.detail, "1 item · ≤12 KB (confirmed by you)");
}

// The run opens the next proposal in the same step; the finished sheet's
// dismissal must not decline that one unseen.
TEST(CloseReview, AfterARunTheNextProposalIsNotDeclinedUnseen) {
    PlanFixture f;
    auto first = proposal("first", {{"/h/q", 1, std::nullopt}});
    auto second = proposal("second", {{"/h/r", 1, std::nullopt}}, "cursor");
    f.model->runner().queueProposal(first);
    f.model->runner().queueProposal(second);
    f.model->runner().showNextProposal();
    f.planning->run = client::TrashReport{"b", 1, 1, {}};
    f.executeAndWait(first.plan);
    ASSERT_EQ(f.model->runner().reviewingPlan()->id, "second");

    // This is the late dismissal of the finished sheet. Its id no longer matches the open plan, so
    // the call leaves the second proposal waiting and on screen.
    f.model->runner().closeReview("first");
    EXPECT_EQ(f.model->runner().agentPlanStatus().at("second").kind, AgentPlanStatus::Kind::waiting);
    EXPECT_EQ(f.model->runner().reviewingProposal()->plan.id, "second");

    // The person turns the second one down: declined, logged, queue empty.
    f.model->runner().closeReview("second");
    EXPECT_EQ(f.model->runner().agentPlanStatus().at("second").kind, AgentPlanStatus::Kind::declined);
    EXPECT_FALSE(f.model->runner().reviewingProposal());
    // The newest line is at the front, ahead of the one the first run logged.
    EXPECT_EQ(f.model->runner().agentActivity().front().action, "Declined");
    EXPECT_EQ(f.model->runner().agentActivity().front().detail, "You declined a plan of 1 item");
}

TEST(CloseReview, ClosingThePersonsOwnPlanOpensAWaitingProposal) {
    PlanFixture f;
    f.reviewAndWait();
    std::string own = f.model->runner().reviewingPlan()->id;
    // Queueing alone doesn't push aside the plan being reviewed. The proposal waits, and closing
    // the person's own plan is what opens it, with no call to showNextProposal().
    f.model->runner().queueProposal(proposal("queued", {}));
    f.model->runner().closeReview(own);
    EXPECT_EQ(f.model->runner().reviewingPlan()->id, "queued");
}

TEST(PlanRestore, ReportsTheFirstItemLeftInTheTrash) {
    struct Case {
        const char* name;
        client::EngineResult<client::RestoreResult> outcome;
        std::optional<std::string> message;
        StoreOutcome answered;
    };
    // The path is built under the real home folder because the message is expected to shorten that
    // part to ~.
    std::string home = std::getenv("HOME");
    const client::PathIssue left{home + "/Library/Caches/x", "It's no longer in the Trash"};
    Case cases[] = {
        {"all back", client::RestoreResult{{"/a", "/b"}, {}}, std::nullopt, StoreOutcome::went({"/a", "/b"})},
        {"one left", client::RestoreResult{{"/a", "/b", "/c"}, {left}},
         "Put back 3 of 4. ~/Library/Caches/x: It's no longer in the Trash", StoreOutcome::went({"/a", "/b", "/c"}, {left})},
        {"unknown batch", std::unexpected(client::CallError{client::KelvoError::Failed("no such batch")}),
         R"x(Failed(message: "no such batch"))x", StoreOutcome::failed(R"x(Failed(message: "no such batch"))x")},
    };
    for (auto& c : cases) {
        // A new fixture for each case, since both the error message and the filled history would
        // carry over and satisfy the next case's checks.
        PlanFixture f;
        f.planning->putBack = c.outcome;
        f.planning->batches = {client::HistoryBatch{"b1", 1, "app", 1, {}, {}, {}, 0}};
        QCoro::Task<StoreOutcome> putting = f.model->runner().restore(client::HistoryBatch{"b1", 0, "app", 0, {}, {}, {}, 4});
        // The history starts empty and the batch is given to the engine only now, so its
        // appearance shows that the restore has refreshed it. That holds for the unknown batch as
        // well: a failed put-back also reads the history again.
        ASSERT_TRUE(waitUntil([&] { return !f.model->runner().history().empty(); })) << c.name;
        EXPECT_EQ(f.model->errorMessage(), c.message) << c.name;
        EXPECT_EQ(outcomeOf(putting), c.answered) << c.name;
    }
}

// History's Put back of the last run leaves no Undo behind that would put the
// same batch back again; another batch's put-back keeps it.
TEST(PlanRestore, PuttingBackTheLastRunFromHistoryTakesItsUndoAway) {
    PlanFixture f;
    f.planning->batches = {client::HistoryBatch{"batch-1", 5, "app", 100, {{"/h/c/a", "/t/a", 100}}, {}, {}, 1}};
    f.planning->run = client::TrashReport{"batch-1", 1, 100, {}};
    f.reviewAndWait();
    f.executeAndWait(*f.model->runner().reviewingPlan());
    ASSERT_TRUE(f.model->runner().lastReport().has_value());
    f.planning->putBack = client::RestoreResult{{"/h/b"}, {}};
    // Puts back a batch with another id than the last report's, so the report, and with it the
    // Undo, has to survive.
    QCoro::Task<StoreOutcome> other = f.model->runner().restore(client::HistoryBatch{"batch-0", 0, "app", 1, {}, {}, {}, 1});
    ASSERT_EQ(outcomeOf(other).ending, StoreOutcome::Ending::done);
    EXPECT_TRUE(f.model->runner().lastReport().has_value());
    f.planning->putBack = client::RestoreResult{{"/h/c/a"}, {}};
    // The front of the history is batch-1, the same id as the report, and this time the report
    // goes away.
    QCoro::Task<StoreOutcome> same = f.model->runner().restore(f.model->runner().history().front());
    ASSERT_EQ(outcomeOf(same).ending, StoreOutcome::Ending::done);
    EXPECT_FALSE(f.model->runner().lastReport().has_value());
}

// Undo and History's Put back of one batch, or a double press: the second
// would report every item failed although all came back.
TEST(PlanRestore, ARepeatOfABatchInFlightIsIgnored) {
    PlanFixture f;
    // Holds the first restore inside the engine until release(), so the second call surely meets
    // it in flight. The repeat is answered with `unchanged` while the first is still held.
    f.planning->held = true;
    f.planning->putBack = client::RestoreResult{{"/a"}, {}};
    client::HistoryBatch batch{"b1", 0, "app", 0, {}, {}, {}, 1};
    f.model->runner().restore(batch);
    QCoro::Task<StoreOutcome> repeat = f.model->runner().restore(batch);
    EXPECT_EQ(outcomeOf(repeat), StoreOutcome::unchanged());
    ASSERT_TRUE(waitUntil([&] { return f.planning->restores == 1; }));
    // Set before the release, so the history filling up tells that the first restore is over. The
    // count read after that must still be 1.
    f.planning->batches = {client::HistoryBatch{"b1", 1, "app", 1, {}, {}, {}, 0}};
    f.planning->release();
    ASSERT_TRUE(waitUntil([&] { return !f.model->runner().history().empty(); }));
    EXPECT_EQ(f.planning->restores, 1);
    // The batch is blocked only while it is in flight. If its id weren't let go at the end, this
    // call would be ignored too and the count would stay at 1.
    f.model->runner().restore(batch);
    ASSERT_TRUE(waitUntil([&] { return f.planning->restores == 2; })) << "a later put-back runs again";
    EXPECT_FALSE(f.model->errorMessage());
}

TEST(PlanGroupName, NamesEachKindOfLabel) {
    PlanFixture f;
    std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, "Other items"},
        {"uninstall:Zoom", "Uninstall Zoom"},
        {"orphan", "Leftovers from removed apps"},
        {"login_item", "Login items"},
        {"caches", "caches"},
        {"unknown", "Other items"},
    };
    // The name now differs from the id, so the "caches" row shows that a label is looked up by
    // category id and answered with the name. The model has to scan again first, as it holds the
    // categories of its last scan.
    f.planning->junk.categories[0].name = "App caches";
    f.model->cleanup().scanCleanup();
    ASSERT_TRUE(waitUntil([&] { return f.model->cleanup().cleanupState().isDone(); }));
    // Replaces the expected name in the fifth row, so the index has to follow if rows are added
    // above it.
    cases[4].second = "App caches";
    for (const auto& [label, name] : cases) EXPECT_EQ(f.model->runner().planGroupName(label), name) << label.value_or("none");
}

}  // namespace
}  // namespace kelvo::app
