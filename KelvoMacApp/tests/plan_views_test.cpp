// The plan bar, the review sheet and the root window's sheet per plan id.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include "KelvoMacApp/plan/register_plan.h"
#include "KelvoMacApp/plan/plan_bar.h"
#include "KelvoMacApp/shell/components/elided_label.h"
#include "KelvoMacApp/plan/plan_groups.h"
#include "KelvoMacApp/plan/plan_review_sheet.h"
#include "KelvoMacApp/plan/plan_texts.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/shell/sheet_scrim.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/planning_engine.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using client::PlanEntry;
using testing::drainEvents;
using testing::waitUntil;

// Drives the plan bar, the review sheet and the root window against a scripted engine. The fixture
// puts the PlanningEngine in place and registers the plan views before build(), and tests then
// script its plans, runs and put-backs through `planning`. Selections go through the model's
// basket and plans through its runner, whose state the views show. Work in the engine can be
// stopped at a gate to look at the views halfway, and release() lets it go on. Since changes reach
// the widgets through the event loop, tests drain events before reading labels or buttons.
struct PlanViewsFixture : testing::WidgetFixture {
    std::shared_ptr<testing::PlanningEngine> planning = std::make_shared<testing::PlanningEngine>();
    PlanViewsFixture() {
        engine = planning;
        registerPlanViews(registry);
        build();
    }

    // Ticks `path` and opens the plan the engine makes of it for review.
    void reviewPath(const std::string& path, std::uint64_t bytes = 1) {
        // The new path joins whatever is already ticked, so a test can tick another path first and
        // have both in one plan.
        model->basket().toggle(testing::mapNode(1, 0, path, bytes), false);
        model->runner().review();
        waitUntil([&] { return model->runner().reviewingPlan().has_value(); });
        drainEvents();
    }
    // Reviews `path` and runs its plan to `report`.
    void runPath(const std::string& path, client::TrashReport report) {
        reviewPath(path);
        // The report is scripted after the review and before execute(): making a plan doesn't read
        // `run`, while confirmAndExecute returns it as it stands when the gate is open.
        planning->run = std::move(report);
        model->runner().execute(*model->runner().reviewingPlan());
        // Both conditions matter: the run has to end and the reviewed plan has to be gone, or the
        // next reviewPath would find the old plan and stop waiting at once.
        waitUntil([&] { return !model->runner().planWorking() && !model->runner().reviewingPlan(); });
        drainEvents();
    }
};

QStringList visibleTexts(QWidget& root) {
    QStringList texts;
    // isVisibleTo asks whether the label would show if `root` did, so this also works on a bar or
    // sheet that was never shown. isVisible() would be false for every label there.
    for (auto* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root)) texts << label->text();
    return texts;
}

// The text has to match exactly. Hidden and disabled buttons are found too, so a test checks those
// states itself; nullptr means no such button exists.
QAbstractButton* button(QWidget& root, const QString& text) {
    for (auto* candidate : root.findChildren<QAbstractButton*>())
        if (candidate->text() == text) return candidate;
    return nullptr;
}

client::CleanupPlan planOf(std::string id, std::vector<PlanEntry> items, std::vector<client::PathIssue> rejected = {}) {
    client::CleanupPlan plan{std::move(id), 0, 0, "app", std::move(items), std::move(rejected)};
    // The plan's size is the sum of its items. Rejected paths carry no size and add nothing, so a
    // plan with rejections alone has 0 bytes.
    for (const auto& item : plan.items) plan.bytes += item.bytes;
    return plan;
}

TEST(PlanTexts, CountsSizesAndSkips) {
    EXPECT_EQ(pendingCountText(1), "1 item");
    EXPECT_EQ(pendingCountText(1234), "1,234 items");
    // Zero is exact and gets no "≤"; sizes above zero are given as an upper bound. Units are
    // decimal: 1,500,000 bytes read as 1.5 MB.
    EXPECT_EQ(pendingSizeText(0), "0 KB will move to the Trash");
    EXPECT_EQ(pendingSizeText(1'500'000), "≤1.5 MB will move to the Trash");
    EXPECT_EQ(resultText({"b", 0, 0, {}}, 0), "Moved 0 items to the Trash · 0 KB");
    // The total is the moved count plus the second argument: 3 + 1 = 4. The issue listed inside
    // the report isn't added on top, which would give 5. With nothing left behind, as in the case
    // before, the "of" part is dropped.
    EXPECT_EQ(resultText({"b", 3, 12'000, {{"/x", "in use"}}}, 1), "Moved 3 of 4 items to the Trash · ≤12 KB");
    EXPECT_EQ(resultText({"b", 1'204, 12'000, {}}, 2), "Moved 1,204 of 1,206 items to the Trash · ≤12 KB");
    const std::vector<client::PathIssue> refused{{"/h/a", "in use"}, {"/etc/x", "protected"}, {"/h/b", "gone"}};
    EXPECT_EQ(refusedSummary({}, "/h"), "");
    EXPECT_EQ(refusedSummary({refused[0]}, "/h"), "~/a — In use");
    // The first refusal is spelled out and the rest are counted: three refusals give one reason
    // "and 2 more". Paths under the home folder are shortened to "~", while /etc/x in the full
    // list stays whole.
    EXPECT_EQ(refusedSummary(refused, "/h"), "~/a — In use and 2 more");
    EXPECT_EQ(refusedList(refused, "/h"), "~/a — In use; /etc/x — Protected; ~/b — Gone");
    EXPECT_EQ(reviewTitle(1), "Move 1 item to the Trash?");
    EXPECT_EQ(reviewTitle(0), "Move 0 items to the Trash?");
    EXPECT_EQ(refusalText("it no longer exists"), "It no longer exists");
}

TEST(PlanGroups, GroupsByNameSortedBySizeStably) {
    // Groups are keyed by the name this returns, not by the raw label, so a missing label and
    // "unknown" land together under "Other items".
    auto name = [](const std::optional<std::string>& label) -> std::string {
        if (!label || *label == "unknown") return "Other items";
        return *label == "caches" ? "App caches" : "Logs";
    };
    // The sums decide the group order: other items 25 + 40 = 65, logs 30, caches 10 + 10 + 5 = 25.
    // The largest comes first, although the caches come first in the plan.
    std::vector<PlanEntry> items{{"/a", 10, "caches"},  {"/b", 30, "logs"},   {"/c", 10, "caches"},
                                 {"/d", 25, std::nullopt}, {"/e", 40, "unknown"}, {"/f", 5, "caches"}};
    auto groups = planGroups(items, name);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].name, "Other items") << "unknown labels and none share one group";
    EXPECT_EQ(groups[0].bytes, 65u);
    // Entries are sorted by size inside a group as well: /e with 40 bytes goes before /d with 25,
    // which the plan lists earlier.
    EXPECT_EQ(groups[0].entries[0].path, "/e");
    EXPECT_EQ(groups[1].name, "Logs");
    EXPECT_EQ(groups[2].name, "App caches");
    std::vector<std::string> order;
    for (const auto& entry : groups[2].entries) order.push_back(entry.path);
    EXPECT_EQ(order, (std::vector<std::string>{"/a", "/c", "/f"})) << "equal sizes keep the plan's order";
}

TEST(PlanBarView, PendingStripAndResultBanner) {
    PlanViewsFixture f;
    PlanBar bar(*f.context);
    f.runPath("/h/x", client::TrashReport{"b", 2, 3000, {}});
    // The count below is 1, not 2, because the path that was just run has left the selection.
    f.model->basket().toggle(testing::mapNode(2, 0, "/h/a", 0), false);
    drainEvents();
    EXPECT_TRUE(visibleTexts(bar).contains("1 item"));
    EXPECT_TRUE(visibleTexts(bar).contains("0 KB will move to the Trash"));
    EXPECT_FALSE(visibleTexts(bar).contains("Moved 2 items to the Trash · ≤3 KB")) << "a selection hides the report";

    // The gate has to close before execute(), or the run could finish before the buttons are
    // looked at. An empty plan is enough to keep the runner busy.
    f.planning->runsHeld = true;
    f.model->runner().execute(planOf("p", {}));
    drainEvents();
    // Review waits for the running plan, but Clear stays usable because it changes just the
    // selection.
    EXPECT_FALSE(button(bar, "Review")->isEnabled());
    EXPECT_TRUE(button(bar, "Clear")->isEnabled());
    button(bar, "Clear")->click();
    drainEvents();
    EXPECT_TRUE(f.model->basket().selection().empty());
    // Ticking an item merely hid the banner. The report stayed in the runner, so an empty
    // selection shows it again, even with another run still going.
    EXPECT_TRUE(visibleTexts(bar).contains("Moved 2 items to the Trash · ≤3 KB")) << "the report comes back";
    // The held run is blocked in the engine until someone opens the gate, so it must be let go
    // before the fixture is torn down.
    f.planning->release();
}

TEST(PlanBarView, ANarrowBarCutsTheSizeSentenceAtItsEndAndAWideOneShowsItWhole) {
    PlanViewsFixture f;
    PlanBar bar(*f.context);
    f.model->basket().toggle(testing::mapNode(2, 0, "/h/a", 123456789), false);
    bar.resize(300, 60);
    bar.show();
    drainEvents();
    ElidedLabel* size = bar.sizeLine();
    // fullText() keeps the uncut sentence while text() holds what fits the width. The accessible
    // name has to carry the uncut one, so a screen reader doesn't lose the end.
    QString whole = size->fullText();
    ASSERT_TRUE(whole.endsWith("will move to the Trash"));
    EXPECT_TRUE(size->text().endsWith(QStringLiteral("…"))) << size->text().toStdString();
    EXPECT_EQ(size->accessibleName(), whole);
    EXPECT_LE(size->fontMetrics().horizontalAdvance(size->text()), size->width());
    bar.resize(900, 60);
    drainEvents();
    EXPECT_EQ(size->text(), whole) << "the room comes back with the width";
}

// Before, a refused item kept the plan open: no banner, no Undo.
TEST(PlanBarView, APartialRunShowsWhatMovedWithUndoAndWhatWasRefused) {
    PlanViewsFixture f;
    PlanBar bar(*f.context);
    bar.resize(900, 60);
    bar.show();
    f.model->basket().toggle(testing::mapNode(3, 0, "/h/kept", 1), false);
    // The refusal is read while the plan is made, so it has to be set before runPath starts the
    // review.
    f.planning->refusePaths = {"/h/kept"};
    // The banner counts come from this scripted report plus the refusals: 2 moved and 1 refused
    // make "2 of 3", whatever number of items the plan itself held.
    f.runPath("/h/x", client::TrashReport{"b", 2, 3000, {}});
    EXPECT_TRUE(f.model->basket().selection().empty()) << "the refused item leaves the plan";
    auto texts = visibleTexts(bar);
    EXPECT_TRUE(texts.contains("Moved 2 of 3 items to the Trash · ≤3 KB")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Kelvo won't move these: /h/kept — It's outside your home folder"))
        << texts.join(" | ").toStdString();
    ASSERT_NE(button(bar, "Undo"), nullptr);
    EXPECT_TRUE(button(bar, "Undo")->isVisibleTo(&bar));

    f.model->runner().dismissReport();
    // /h/y isn't among the refused paths and the basket is empty by now, so this plan has no
    // rejections and the refusal line has to go away.
    f.runPath("/h/y", client::TrashReport{"c", 1, 1000, {}});
    EXPECT_FALSE(bar.refusedLine()->isVisibleTo(&bar)) << "a full run has no refusal line";
    EXPECT_TRUE(visibleTexts(bar).contains("Moved 1 item to the Trash · ≤1 KB"));
}

TEST(PlanBarView, UndoPutsTheBatchBackAndClosesTheBannerAtOnce) {
    PlanViewsFixture f;
    f.planning->putBack = client::RestoreResult{{"/h/a"}, {}};
    // The batch to restore comes second, so undo has to find it by the report's id instead of
    // taking the first entry.
    f.planning->batches = {client::HistoryBatch{"other", 0, "app", 0, {}, {}, {}, 1},
                           client::HistoryBatch{"b", 0, "app", 0, {}, {}, {}, 1}};
    f.runPath("/h/a", client::TrashReport{"b", 1, 1, {}});
    // This flag holds put-backs alone; runs have their own, `runsHeld`.
    f.planning->held = true;
    f.model->runner().undoLastRun();
    EXPECT_FALSE(f.model->runner().lastReport()) << "cleared before the restore has run";
    // The fake counts a restore before it waits at the gate, so the count reaches 1 while the
    // put-back is still held.
    ASSERT_TRUE(waitUntil([&] { return f.planning->restores == 1; }));
    f.planning->release();
    ASSERT_TRUE(waitUntil([&] { return f.model->pool().activeThreadCount() == 0; }));
    drainEvents();

    // No batch in the scripted history has the id "gone". The report still closes on undo, but the
    // engine isn't asked for a restore.
    f.runPath("/h/c", client::TrashReport{"gone", 1, 1, {}});
    f.model->runner().undoLastRun();
    drainEvents();
    EXPECT_FALSE(f.model->runner().lastReport());
    EXPECT_EQ(f.planning->restores, 1) << "a batch not in the history restores nothing";
}

TEST(ReviewSheetView, RefusedFirstThenGroupsAndAnEmptyPlanCannotMove) {
    PlanViewsFixture f;
    auto plan = planOf("p", {}, {{"/etc/x", "it is a protected system or personal location"}});
    PlanReviewSheet sheet(*f.context, plan);
    EXPECT_TRUE(visibleTexts(sheet).contains("Move 0 items to the Trash?"));
    EXPECT_FALSE(button(sheet, "Move to Trash")->isEnabled());
    // The key is tried as well as the button, since Return is a second way to start the run.
    QTest::keyClick(&sheet, Qt::Key_Return);
    drainEvents();
    EXPECT_FALSE(f.model->runner().planWorking()) << "Return does nothing without items";

    // The item sits under the model's real home so that its row shows the "~" form.
    std::string home = f.model->home();
    PlanReviewSheet full(*f.context, planOf("q", {{home + "/a", 5, std::nullopt}}, {{"/etc/x", "it no longer exists"}}));
    EXPECT_TRUE(visibleTexts(full).contains("Move 1 item to the Trash?"));
    auto* list = full.findChild<QAbstractItemView*>();
    ASSERT_NE(list, nullptr);
    QStringList rows;
    // Headers and entries are rows of one flat list, so reading column 0 from the top gives the
    // order on screen: the refused header and its paths, then each group with its entries.
    for (int row = 0; row < list->model()->rowCount(); ++row) rows << list->model()->index(row, 0).data().toString();
    EXPECT_EQ(rows, (QStringList{"Kelvo won't move these", "/etc/x, It no longer exists", "Other items", "~/a, 5 bytes"}));
}

TEST(ReviewSheetView, TheAgentBadgeOnlyForItsOwnPlan) {
    PlanViewsFixture f;
    auto agentPlan = planOf("agent", {{"/h/q", 1, std::nullopt}});
    f.model->runner().queueProposal(AgentProposal{.plan = agentPlan, .client = "claude", .reason = "<b>tidy</b>"});
    f.model->runner().showNextProposal();
    PlanReviewSheet own(*f.context, agentPlan);
    // This sheet is built while the agent's proposal is under review. Its plan has another id, so
    // it must show neither the badge nor the Decline button.
    PlanReviewSheet other(*f.context, planOf("mine", {{"/h/r", 1, std::nullopt}}));
    EXPECT_TRUE(visibleTexts(own).contains("Proposed by claude"));
    // The label's text keeps the agent's tags as typed characters, inside quotation marks.
    EXPECT_TRUE(visibleTexts(own).contains("“<b>tidy</b>”"));
    EXPECT_NE(button(own, "Decline"), nullptr);
    EXPECT_FALSE(visibleTexts(other).contains("Proposed by claude"));
    EXPECT_NE(button(other, "Cancel"), nullptr);
}

// While a plan runs, turning the sheet down would mark an agent's plan
// declined as its files move.
TEST(ReviewSheetView, NoTurningDownWhileAPlanRuns) {
    PlanViewsFixture f;
    RootWindow window(*f.context);
    f.reviewPath("/h/a");
    auto* sheet = testing::descendant<PlanReviewSheet>(window);
    ASSERT_NE(sheet, nullptr);
    // Closed before Return is pressed, so the run is sure to be still going when Cancel and Escape
    // are tried.
    f.planning->runsHeld = true;
    QTest::keyClick(sheet, Qt::Key_Return);
    drainEvents();
    EXPECT_FALSE(button(*sheet, "Cancel")->isEnabled());
    QTest::keyClick(sheet, Qt::Key_Escape);
    drainEvents();
    EXPECT_TRUE(f.model->runner().reviewingPlan()) << "Escape is ignored while the plan runs";

    f.planning->release();
    ASSERT_TRUE(waitUntil([&] { return !f.model->runner().planWorking(); }));
    drainEvents();
    EXPECT_FALSE(f.model->runner().reviewingPlan()) << "the run itself closes the sheet";
    EXPECT_EQ(testing::descendant<PlanReviewSheet>(window), nullptr);
}

// The window behind the sheet is dimmed, title and buttons included, until
// the sheet closes.
TEST(ReviewSheetView, DimsTheWindowBehindItUntilItCloses) {
    PlanViewsFixture f;
    RootWindow window(*f.context);
    window.show();
    drainEvents();
    // The point is fixed here, before the resize, so the last comparison reads the same pixel and
    // not the new centre.
    const QPoint probe(window.width() / 2, window.height() / 2);
    QColor before = window.grab().toImage().pixelColor(probe);

    f.reviewPath("/h/a");
    auto scrims = testing::descendants<SheetScrim>(window);
    ASSERT_EQ(scrims.size(), 1u);
    EXPECT_EQ(scrims[0]->geometry(), window.rect());
    EXPECT_TRUE(scrims[0]->isVisible());
    QColor dimmed = window.grab().toImage().pixelColor(probe);
    // Lightness goes from 0 to 255, so the drop has to be more than 20 steps, which a rounding
    // difference wouldn't reach.
    EXPECT_LT(dimmed.lightness(), before.lightness() - 20);

    window.resize(window.size() + QSize(100, 50));
    drainEvents();
    EXPECT_EQ(scrims[0]->geometry(), window.rect()) << "it follows the window's size";

    QTest::keyClick(testing::descendant<PlanReviewSheet>(window), Qt::Key_Escape);
    drainEvents();
    EXPECT_TRUE(testing::descendants<SheetScrim>(window).empty());
    EXPECT_EQ(window.grab().toImage().pixelColor(probe), before);
}

// A light text colour over a dark window would brighten it instead.
TEST(SheetScrimColour, DarkensInBothAppearances) {
    PlanViewsFixture f;
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        f.theme->setAppearance(appearance);
        QColor canvas = f.theme->color(Token::canvas);
        QImage window(4, 4, QImage::Format_ARGB32);
        window.fill(canvas);
        // The unnamed painter ends with this statement, so the fill is finished before the pixels
        // are read.
        QPainter(&window).fillRect(window.rect(), SheetScrim::colour(*f.theme));
        EXPECT_LT(window.pixelColor(1, 1).lightness(), canvas.lightness());
        EXPECT_GT(window.pixelColor(1, 1).lightness(), 0) << "a dimming, not a blackout";
    }
}

TEST(ReviewSheetView, ANewPlanIdReplacesTheSheetAndTheRunsNextProposalStays) {
    PlanViewsFixture f;
    RootWindow window(*f.context);
    auto first = AgentProposal{.plan = planOf("first", {{"/h/a", 1, std::nullopt}}), .client = "claude", .reason = std::nullopt};
    auto second =
        AgentProposal{.plan = planOf("second", {{"/h/b", 1, std::nullopt}}), .client = "cursor", .reason = std::nullopt};
    f.model->runner().queueProposal(first);
    f.model->runner().queueProposal(second);
    f.model->runner().showNextProposal();
    drainEvents();
    ASSERT_EQ(testing::descendant<PlanReviewSheet>(window)->plan().id, "first");

    f.planning->run = client::TrashReport{"b", 1, 1, {}};
    // A click: an agent's sheet takes no key for its first second.
    QTest::mouseClick(button(*testing::descendant<PlanReviewSheet>(window), "Move to Trash"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return f.model->runner().lastReport().has_value(); }));
    drainEvents();
    drainEvents();
    // The sheet is looked up again because a new plan id brings a new sheet; a pointer to the
    // first one would no longer be good.
    auto* sheet = testing::descendant<PlanReviewSheet>(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->plan().id, "second");
    // Finishing the first plan must not answer the second: it is on screen but still waits for a
    // decision.
    EXPECT_EQ(f.model->runner().agentPlanStatus().at("second").kind, AgentPlanStatus::Kind::waiting);
    EXPECT_NE(button(*sheet, "Decline"), nullptr);
}

}  // namespace
}  // namespace kelvo::app
