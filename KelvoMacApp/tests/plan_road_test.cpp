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
using testing::PlanningEngine;
using testing::waitUntil;

client::MapNode node(std::string path) { return {1, 0, path, path, 10, 1, client::MapNodeKind::folder, 0, 0, 0}; }

AgentProposal proposal(std::string id, std::vector<client::PlanEntry> items, std::string client = "claude") {
    return {client::CleanupPlan{std::move(id), 0, 0, "agent", std::move(items), {}}, std::move(client), "tidy up"};
}

struct PlanFixture : testing::ModelFixture {
    std::shared_ptr<PlanningEngine> planning = std::make_shared<PlanningEngine>();
    std::unique_ptr<AppModel> model;

    PlanFixture() {
        engine = planning;
        planning->junk.categories = {
            junkCategory("caches", CategoryGroup::system,
                         {junkItem("/h/c/a", 100, true), junkItem("/h/c/b", 200, true), junkItem("/h/c/c", 300, false)}),
            junkCategory("logs", CategoryGroup::system, {junkItem("/h/l/a", 50, true)}),
        };
        model = make();
        model->scanCleanup();
        EXPECT_TRUE(waitUntil([&] { return model->cleanupState.peek().isDone(); }));
        testing::drainEvents();
    }

    void reviewAndWait() {
        model->review();
        ASSERT_TRUE(waitUntil([&] { return model->reviewingPlan.peek().has_value(); }));
    }
    void executeAndWait(client::CleanupPlan plan) {
        model->execute(std::move(plan));
        ASSERT_TRUE(waitUntil([&] { return !model->planWorking.peek(); }));
        testing::drainEvents();
    }
};

TEST(PlanReview, MakesAPlanOfTheSelectionAndOpensIt) {
    PlanFixture f;
    f.model->review();
    ASSERT_TRUE(waitUntil([&] { return f.model->reviewingPlan.peek().has_value(); }));
    EXPECT_FALSE(f.model->planWorking.peek());
    const auto& plan = *f.model->reviewingPlan.peek();
    EXPECT_EQ(plan.source, "app");
    EXPECT_EQ(plan.items.size(), 3u);
    EXPECT_EQ(plan.bytes, 350u);
    EXPECT_FALSE(f.model->reviewingProposal.peek());
}

TEST(PlanReview, AnAllRefusedPlanStillOpensAndTheSelectionStays) {
    PlanFixture f;
    f.planning->refuse = true;
    auto before = f.model->selection.peek();
    f.reviewAndWait();
    EXPECT_TRUE(f.model->reviewingPlan.peek()->items.empty());
    EXPECT_EQ(f.model->reviewingPlan.peek()->rejected.size(), 3u);
    EXPECT_EQ(f.model->selection.peek(), before);
}

TEST(PlanReview, AnEmptySelectionAsksNothing) {
    PlanFixture f;
    f.model->selection.set({});
    f.model->review();
    testing::drainEvents();
    EXPECT_EQ(f.planning->plans, 0);
    EXPECT_FALSE(f.model->planWorking.peek());
    EXPECT_FALSE(f.model->reviewingPlan.peek());
}

TEST(PlanRoad, WithoutAnEngineNothingChanges) {
    testing::ModelFixture f;
    f.engineFails = true;
    auto model = f.make();
    model->selection.set({{"/h/x", client::PlanEntry{"/h/x", 1, "caches"}}});
    model->review();
    model->execute(client::CleanupPlan{"p", 0, 0, "app", {}, {}});
    model->restore(client::HistoryBatch{"b", 0, "app", 0, {}, {}, {}, 0});
    testing::drainEvents();
    EXPECT_FALSE(model->planWorking.peek());
    EXPECT_FALSE(model->reviewingPlan.peek());
    EXPECT_FALSE(model->errorMessage.peek());
}

TEST(PlanExecute, PrunesWhatMovedAndKeepsWhatWasSkipped) {
    PlanFixture f;
    f.model->mapChildren.set({node("/h/c/a"), node("/h/c/a/inner"), node("/h/other")});
    f.model->largestFiles.set({node("/h/l/a"), node("/h/big")});
    f.model->orphans.set({Leftover{"/h/c/b"}, Leftover{"/h/keep"}});
    f.planning->batches = {client::HistoryBatch{"batch-1", 5, "app", 350, {}, {}, {}, 2}};
    f.planning->run = client::TrashReport{"batch-1", 2, 150, {{"/h/c/b", "It's in use"}}};
    f.reviewAndWait();
    f.executeAndWait(*f.model->reviewingPlan.peek());

    EXPECT_FALSE(f.model->reviewingPlan.peek());
    EXPECT_EQ(f.model->lastReport.peek()->batchId, "batch-1");
    auto selected = f.model->selection.peek();
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_TRUE(selected.contains("/h/c/b")) << "a skipped item stays selected";
    const auto& categories = f.model->categories.peek();
    ASSERT_EQ(categories.size(), 1u) << "logs lost its only item";
    EXPECT_EQ(categories[0].id, "caches");
    EXPECT_EQ(categories[0].items.size(), 2u);
    EXPECT_EQ(categories[0].bytes, 500u);
    ASSERT_EQ(f.model->mapChildren.peek().size(), 2u);
    EXPECT_EQ(f.model->mapChildren.peek()[0].path, "/h/c/a/inner") << "a node inside a moved folder stays";
    EXPECT_EQ(f.model->largestFiles.peek().size(), 1u);
    EXPECT_EQ(f.model->orphans.peek().size(), 2u) << "the skipped orphan path did not move";
    EXPECT_EQ(f.model->history.peek().size(), 1u);
    EXPECT_TRUE(f.model->agentPlanStatus.peek().empty()) << "a person's plan has no agent status";
    EXPECT_TRUE(f.model->agentActivity.peek().empty());
}

TEST(PlanExecute, AFailedRunClosesTheSheetAndLeavesEverything) {
    PlanFixture f;
    f.planning->run = std::unexpected(client::CallError{
        client::KelvoError::Failed("no plan with that id (it may have expired or already run)")});
    f.model->lastReport.set(client::TrashReport{"old", 1, 1, {}});
    auto agent = proposal("agent-plan", {{"/h/q", 4, std::nullopt}});
    f.model->agentPlanStatus.set({{"agent-plan", AgentPlanStatus{}}});
    f.model->agentQueue.set({agent, proposal("next", {})});
    f.model->showNextProposal();
    auto selection = f.model->selection.peek();
    auto categories = f.model->categories.peek();
    f.executeAndWait(agent.plan);

    EXPECT_EQ(f.model->errorMessage.peek(),
              R"x(Failed(message: "no plan with that id (it may have expired or already run)"))x");
    EXPECT_EQ(f.model->agentPlanStatus.peek().at("agent-plan").kind, AgentPlanStatus::Kind::failed);
    EXPECT_EQ(f.model->lastReport.peek()->batchId, "old");
    EXPECT_EQ(f.model->selection.peek(), selection);
    EXPECT_EQ(f.model->categories.peek(), categories);
    ASSERT_TRUE(f.model->reviewingProposal.peek());
    EXPECT_EQ(f.model->reviewingPlan.peek()->id, "next") << "the next waiting proposal opens";
}

TEST(PlanExecute, AnAgentsPlanIsMarkedMovedAndLogged) {
    PlanFixture f;
    auto agent = proposal("agent-plan", {{"/h/q", 12'000, std::nullopt}});
    f.model->agentPlanStatus.set({{"agent-plan", AgentPlanStatus{}}});
    f.model->agentQueue.set({agent});
    f.model->showNextProposal();
    f.planning->run = client::TrashReport{"b", 1, 12'000, {}};
    f.executeAndWait(agent.plan);

    const auto& status = f.model->agentPlanStatus.peek().at("agent-plan");
    EXPECT_EQ(status.kind, AgentPlanStatus::Kind::moved);
    EXPECT_EQ(status.report->batchId, "b");
    ASSERT_EQ(f.model->agentActivity.peek().size(), 1u);
    const auto& line = f.model->agentActivity.peek()[0];
    EXPECT_EQ(line.client, "claude");
    EXPECT_EQ(line.action, "Moved to Trash");
    EXPECT_EQ(line.detail, "1 item · ≤12 KB (confirmed by you)");
}

// The run opens the next proposal in the same step; the finished sheet's
// dismissal must not decline that one unseen.
TEST(ReviewDismissed, AfterARunTheNextProposalIsNotDeclinedUnseen) {
    PlanFixture f;
    auto first = proposal("first", {{"/h/q", 1, std::nullopt}});
    auto second = proposal("second", {{"/h/r", 1, std::nullopt}}, "cursor");
    f.model->agentPlanStatus.set({{"first", AgentPlanStatus{}}, {"second", AgentPlanStatus{}}});
    f.model->agentQueue.set({first, second});
    f.model->showNextProposal();
    f.planning->run = client::TrashReport{"b", 1, 1, {}};
    f.executeAndWait(first.plan);
    ASSERT_EQ(f.model->reviewingPlan.peek()->id, "second");

    f.model->reviewDismissed("first");
    EXPECT_EQ(f.model->agentPlanStatus.peek().at("second").kind, AgentPlanStatus::Kind::waiting);
    EXPECT_EQ(f.model->reviewingProposal.peek()->plan.id, "second");

    // The person turns the second one down: declined, logged, queue empty.
    f.model->reviewingPlan.set(std::nullopt);
    f.model->reviewDismissed("second");
    EXPECT_EQ(f.model->agentPlanStatus.peek().at("second").kind, AgentPlanStatus::Kind::declined);
    EXPECT_FALSE(f.model->reviewingProposal.peek());
    EXPECT_EQ(f.model->agentActivity.peek().front().action, "Declined");
    EXPECT_EQ(f.model->agentActivity.peek().front().detail, "You declined a plan of 1 item");
}

TEST(ReviewDismissed, ClosingThePersonsOwnPlanOpensAWaitingProposal) {
    PlanFixture f;
    f.reviewAndWait();
    std::string own = f.model->reviewingPlan.peek()->id;
    f.model->agentQueue.set({proposal("queued", {})});
    f.model->reviewingPlan.set(std::nullopt);
    f.model->reviewDismissed(own);
    EXPECT_EQ(f.model->reviewingPlan.peek()->id, "queued");
}

TEST(PlanRestore, ReportsTheFirstItemLeftInTheTrash) {
    struct Case {
        const char* name;
        client::EngineResult<client::RestoreResult> outcome;
        std::optional<std::string> message;
    };
    std::string home = std::getenv("HOME");
    Case cases[] = {
        {"all back", client::RestoreResult{{"/a", "/b"}, {}}, std::nullopt},
        {"one left",
         client::RestoreResult{{"/a", "/b", "/c"}, {{home + "/Library/Caches/x", "It's no longer in the Trash"}}},
         "Put back 3 of 4. ~/Library/Caches/x: It's no longer in the Trash"},
        {"unknown batch", std::unexpected(client::CallError{client::KelvoError::Failed("no such batch")}),
         R"x(Failed(message: "no such batch"))x"},
    };
    for (auto& c : cases) {
        PlanFixture f;
        f.planning->putBack = c.outcome;
        f.planning->batches = {client::HistoryBatch{"b1", 1, "app", 1, {}, {}, {}, 0}};
        f.model->restore(client::HistoryBatch{"b1", 0, "app", 0, {}, {}, {}, 4});
        ASSERT_TRUE(waitUntil([&] { return !f.model->history.peek().empty(); })) << c.name;
        EXPECT_EQ(f.model->errorMessage.peek(), c.message) << c.name;
    }
}

// Undo and History's Put back of one batch, or a double press: the second
// would report every item failed although all came back.
TEST(PlanRestore, ARepeatOfABatchInFlightIsIgnored) {
    PlanFixture f;
    f.planning->held = true;
    f.planning->putBack = client::RestoreResult{{"/a"}, {}};
    client::HistoryBatch batch{"b1", 0, "app", 0, {}, {}, {}, 1};
    f.model->restore(batch);
    f.model->restore(batch);
    ASSERT_TRUE(waitUntil([&] { return f.planning->restores == 1; }));
    f.planning->batches = {client::HistoryBatch{"b1", 1, "app", 1, {}, {}, {}, 0}};
    f.planning->release();
    ASSERT_TRUE(waitUntil([&] { return !f.model->history.peek().empty(); }));
    EXPECT_EQ(f.planning->restores, 1);
    f.model->restore(batch);
    ASSERT_TRUE(waitUntil([&] { return f.planning->restores == 2; })) << "a later put-back runs again";
    EXPECT_FALSE(f.model->errorMessage.peek());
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
    f.model->categories.edit([](auto& categories) { categories[0].name = "App caches"; });
    cases[4].second = "App caches";
    for (const auto& [label, name] : cases) EXPECT_EQ(f.model->planGroupName(label), name) << label.value_or("none");
}

}  // namespace
}  // namespace kelvo::app
