// The command palette: rows for a query (commands, the live suggestion, junk
// items and the 60-row rule), keys, running rows, cards in place of the
// list, outcomes that land only on their own card, and the overlay.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QListView>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include "KelvoMacApp/intent_card/intent_card_view.h"
#include "KelvoMacApp/pages/cleanup/register_cleanup.h"
#include "KelvoMacApp/pages/palette/command_palette.h"
#include "KelvoMacApp/pages/palette/palette_row_model.h"
#include "KelvoMacApp/pages/palette/palette_rows.h"
#include "KelvoMacApp/pages/palette/palette_tasks.h"
#include "KelvoMacApp/pages/palette/register_palette.h"
#include "KelvoMacApp/pages/security/register_security.h"
#include "KelvoMacApp/pages/storage/register_storage.h"
#include "KelvoMacApp/plan/register_plan.h"
#include "KelvoMacApp/shell/app_commands.h"
#include "KelvoMacApp/shell/palette_host.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using client::CategoryGroup;
using intent::IntentDecision;
using testing::drainEvents;
using testing::junkCategory;
using testing::junkItem;
using Status = IntentRequest::Status;

// Holds a palette built directly on the context, with no window or host around it. As a member of
// the derived struct it is destroyed before the base's model and context, which it works with.
struct PaletteFixture : testing::WidgetFixture {
    std::unique_ptr<CommandPalette> palette;

    // The views are registered before build(), and the command table, which takes the context, is
    // set after it. The shown flag is raised by hand because no host opens the palette here; tests
    // then read the flag to see whether a key or a row closed it.
    PaletteFixture() {
        registerPaletteViews(registry, PaletteMotion::still);
        // The features whose commands and rows the palette lists.
        registerCleanupViews(registry);
        registerStorageViews(registry);
        registerSecurityViews(registry);
        registerPlanViews(registry);
        build();
        registry.setCommandTable(appCommands(*context, [] {}, [] {}));
        model->setPaletteShown(true);
    }
    // Shows a new palette and lets pending events run, so rows() and index() are settled when the
    // caller reads them.
    CommandPalette& open() {
        palette = std::make_unique<CommandPalette>(*context, PaletteMotion::still);
        palette->show();
        drainEvents();
        return *palette;
    }
    // Replaces the query as a person would: the field is emptied, then gets one key event per
    // character. The palette therefore passes through each prefix of the text, and the events are
    // drained before a test looks at the rows.
    void type(const QString& text) {
        palette->field()->clear();
        QTest::keyClicks(palette->field(), text);
        drainEvents();
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> found;
        for (const auto& row : palette->rows()) found.push_back(row.id);
        return found;
    }
    std::vector<QString> titles() const {
        std::vector<QString> found;
        for (const auto& row : palette->rows()) found.push_back(row.title);
        return found;
    }
    // Keys go to the search field even when they are meant for the list or a card, since the field
    // is where a person's keys land while the palette is open.
    void key(Qt::Key pressed) {
        QTest::keyClick(palette->field(), pressed);
        drainEvents();
    }
};

// A clean reading: deciding it again waits for the junk scan it starts, so a
// confirmation or a choice stays in flight while the test looks.
intent::Intent cleanIntent() {
    intent::Intent reading;
    reading.action = intent::IntentAction::clean;
    return reading;
}

// The summary and its count are fixed text with no scan behind them; the card tests look at the
// status and id, not at the wording.
intent::IntentProposal cleanProposal() {
    intent::IntentProposal p;
    p.intent = cleanIntent();
    p.kind = intent::ProposalKind::clean({"user_caches"});
    p.title = "Free up space";
    p.summary = "Move 2 items to the Trash";
    p.confirmLabel = "Continue to review";
    return p;
}

TEST(PaletteRows, BlanksListTheCommandsAndQueriesMatchShownTitlesOnly) {
    PaletteFixture f;
    f.open();
    std::vector<std::string> all = f.ids();
    // A wrong count stops the test here, because the end of the test takes the first 11 entries of
    // this list as the pages.
    ASSERT_EQ(all.size(), 19u) << "11 pages and 8 fixed commands before a scan";
    EXPECT_EQ(all.front(), "go:overview");
    f.type("   ");
    EXPECT_EQ(f.ids(), all) << "blanks only: every command, no suggestion";
    EXPECT_EQ(f.palette->index(), 0);

    struct Case {
        QString query;
        std::vector<std::string> ids;
    };
    // The two empty results show that ids are not searched: \"go:\" begins the id go:overview, yet
    // the title reads \"Go to\" with no colon. The other cases cover surrounding blanks, letter
    // case and one word found in two titles, which keep the order of the command table.
    const std::vector<Case> cases{
        {"  overview\t", {"go:overview"}},
        {"OVERVIEW", {"go:overview"}},
        {"files", {"go:largeFiles", "trash"}},
        {"cat:", {}},
        {"go:", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        f.type(c.query);
        EXPECT_EQ(f.ids(), c.ids);
    }
    f.type("files");
    EXPECT_EQ(f.titles(), (std::vector<QString>{"Go to Large files", "Open Trash in Files"}));

    // Titles follow the model while the palette stays open.
    f.type("inspector");
    // The inspector starts out shown, so the command offers to hide it. The query is not typed
    // again after the toggle, so the new title has to come from the model's change alone.
    EXPECT_EQ(f.titles(), std::vector<QString>{"Hide inspector"});
    f.model->toggleInspector();
    drainEvents();
    EXPECT_EQ(f.titles(), std::vector<QString>{"Show inspector"});

    f.type("go to");
    std::vector<std::string> shown = f.ids();
    ASSERT_FALSE(shown.empty());
    // Row 0 is the suggestion, so the pages start at row 1. They must equal the first 11 commands
    // of the blank list, in the same order.
    std::vector<std::string> pages(shown.begin() + 1, shown.end());
    EXPECT_EQ(shown.front(), "intent") << "two words bring the suggestion first";
    EXPECT_EQ(pages, std::vector<std::string>(all.begin(), all.begin() + 11));
}

// Typing narrows and reorders the rows: the model follows them by id with
// removals and moves, never a reset, so the row a view holds stays held.
TEST(PaletteRows, TheModelFollowsNewRowsByIdNeverAReset) {
    auto row = [](std::string id) { return PaletteRow{.id = id, .title = QString::fromStdString(id)}; };
    PaletteRowModel model;
    model.setRows({row("a"), row("b"), row("c")});
    // The spies are attached after the first setRows, so filling the empty model is not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    // A persistent index follows its row through removals and moves, but a model reset would make
    // it invalid.
    const QPersistentModelIndex b = model.index(1);
    // From a, b, c the model drops a, leaving b, c, and then needs one move to reach c, b. That
    // gives one removal and one move, while the held index for b goes from row 1 to 0 and back to
    // 1.
    model.setRows({row("c"), row("b")});
    EXPECT_EQ(model.index(0).data().toString(), "c");
    EXPECT_EQ(b.row(), 1);
    EXPECT_EQ(removals.count(), 1);
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(resets.count(), 0);
}

TEST(PaletteRows, TheSuggestionReadsTwoOrMoreWordsWithTheLocalClassifier) {
    PaletteFixture f;
    f.open();
    struct Case {
        QString query;
        QString title;
        QString detail;
        std::string symbol;
    };
    // The last query shows that the text is trimmed and its inner runs of blanks become single
    // spaces before it is quoted in the title. A refused request still gets a row, with its own
    // symbol and an offer to explain.
    const std::vector<Case> cases{
        {"free up space", "Free up space", "Asks you first", "sparkles"},
        {"clean caches", "", "Asks you first", "sparkles"},
        {"delete everything", "Kelvo won't do that", "See why", "hand.raised"},
        {"  what   is this   ", "Ask Sidekick: “what is this”", "Sidekick", "sparkles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        f.type(c.query);
        ASSERT_FALSE(f.palette->rows().empty());
        const PaletteRow& first = f.palette->rows().front();
        EXPECT_EQ(first.id, "intent");
        // Running the suggestion leads to a card inside the palette or to a step still being
        // decided, so the row must not close the palette the way a command does.
        EXPECT_TRUE(first.keepsOpen);
        // An empty title in a case means the title is left unchecked.
        if (!c.title.isEmpty()) {
            EXPECT_EQ(first.title, c.title);
        }
        EXPECT_EQ(first.detail, c.detail);
        EXPECT_EQ(first.symbol, c.symbol);
    }
    // The word matches a page title, so there is a first row to look at, and it must be the
    // command.
    f.type("security");
    EXPECT_NE(f.ids().front(), "intent") << "one word never has a suggestion";
    f.type("scan for malware");
    EXPECT_EQ(f.palette->rows().front().detail, "Return Run") << "a read-only step runs at once";
}

TEST(PaletteRows, JunkItemsFollowTheCommandsAndThinOutPastSixtyRows) {
    PaletteFixture f;
    std::vector<client::JunkItem> many;
    // The names run from zq0 to zq99, so the first category alone has more matches than the list
    // will take. Each item is 1000 bytes, which the row shows as 1 KB.
    for (int at = 0; at < 100; ++at) many.push_back(junkItem("/home/u/.cache/a/zq" + std::to_string(at), 1000, true));
    f.scanJunk({junkCategory("many", CategoryGroup::system, many),
                junkCategory("few", CategoryGroup::ai, {junkItem("/home/u/b/zq-1", 5, true), junkItem("/home/u/b/zq-2", 5, true)}),
                junkCategory("none", CategoryGroup::developer, {junkItem("/home/u/c/other", 5, true)})});
    f.open();
    f.type("ZQ");
    // The limit thins out categories instead of ending the list at 60. The first category stops
    // once it has brought the count past 60, with zq0 to zq60 making 61 rows. The next one still
    // adds its first match, zq-1, and then stops as well, so zq-2 is left out and the total is 62.
    // The third category has no match.
    ASSERT_EQ(f.palette->rows().size(), 62u) << "61 from the first category, then one from the next";
    EXPECT_EQ(f.palette->rows()[60].path, "/home/u/.cache/a/zq60");
    EXPECT_EQ(f.palette->rows()[61].path, "/home/u/b/zq-1");
    const PaletteRow& item = f.palette->rows().front();
    EXPECT_EQ(item.id, "item:/home/u/.cache/a/zq0");
    EXPECT_EQ(item.symbol, "doc");
    EXPECT_TRUE(item.detail.endsWith(" · 1 KB")) << item.detail.toStdString();

    // An item row opens its category's page and inspects the item.
    f.type("zq-2");
    // The item left out above is found by a narrower query. The hyphen keeps zq2 and zq20 to zq29
    // out, so this is the single row.
    ASSERT_EQ(f.ids(), std::vector<std::string>{"item:/home/u/b/zq-2"});
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.model->page(), Page::developer) << "an AI tools category lives on Developer";
    EXPECT_EQ(f.model->inspected(), Inspected::item("few", "/home/u/b/zq-2"));
    EXPECT_FALSE(f.model->showPalette());
}

// The pairs cover a match at the end of a name, a query longer than the name, a near miss that
// repeats, and letters outside ASCII both beside the match and inside it. An accented letter is
// not folded to its plain one, so \"kelvin\" does not find a name spelled with é.
TEST(PaletteRows, ItemNamesMatchLowerCasedWhateverTheirLetters) {
    struct Case {
        const char* query;
        const char* name;
        bool matches;
    };
    // "\u212A" is the Kelvin sign, which lower-cases to a plain "k".
    for (const Case c : {Case{"cache", "Derived-CACHE.db", true}, Case{"db", "cache.db", true},
                         Case{"cache.db.old", "cache.db", false}, Case{"cachx", "cache-cache", false},
                         Case{"cache", "Caf\u00e9-Cache", true}, Case{"kelvin", "\u212Aelvin.log", true},
                         Case{"kelvin", "K\u00e9lvin.log", false}, Case{"caf\u00e9", "CAF\u00c9.log", true}}) {
        std::vector<client::JunkCategory> categories{
            junkCategory("one", CategoryGroup::system, {junkItem(std::string("/home/u/") + c.name, 5, true)})};
        // The commands are left empty and each query is a single word, so a row can come from
        // nothing but the one junk item, and the count alone tells whether it matched.
        std::vector<PaletteRow> rows = paletteRows(QString::fromUtf8(c.query), {}, categories, {});
        EXPECT_EQ(rows.size(), c.matches ? 1u : 0u) << c.query << " in " << c.name;
    }
}

TEST(PaletteKeys, ArrowsStayInsideTheRowsTypingSelectsTheFirstAndReturnRuns) {
    PaletteFixture f;
    f.open();
    f.key(Qt::Key_Up);
    EXPECT_EQ(f.palette->index(), 0);
    // There are 19 rows, so 18 presses reach the last index and the other 7 must change nothing.
    // Wrapping round would end on another row.
    for (int at = 0; at < 25; ++at) f.key(Qt::Key_Down);
    EXPECT_EQ(f.palette->index(), 18) << "the last row stays selected";
    EXPECT_EQ(f.palette->field()->text(), "") << "the arrows never reach the field";
    f.type("developer");
    EXPECT_EQ(f.palette->index(), 0) << "typing selects the first row again";
    // Several words still bring a suggestion row even when no command matches. The single unknown
    // word that follows leaves the list truly empty, which is the state the next keys need.
    f.type("nothing like this");
    f.type("xyzzy");
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.palette->index(), 0) << "no rows: the selection stays at 0";
    f.key(Qt::Key_Return);
    EXPECT_TRUE(f.model->showPalette()) << "Return with no row does nothing";

    f.type("developer");
    // Return is pressed on the row that typing selected, without any arrow key first.
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.model->page(), Page::developer);
    EXPECT_FALSE(f.model->showPalette()) << "a command closes the palette before it runs";
}

TEST(PaletteKeys, RowsAreListItemsNamedByTitleAndDetailSelectedAtTheIndex) {
    PaletteFixture f;
    f.open();
    EXPECT_EQ(f.palette->field()->accessibleName(), "Search pages, junk and actions");
    // Two words put the suggestion at row 0, and \"in files\" matches \"Open Trash in Files\" but
    // not \"Go to Large files\", so the command is at row 1.
    f.type("in files");
    auto* list = testing::descendant<QListView>(*f.palette);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(face, nullptr);
    ASSERT_GE(face->childCount(), 1);
    ASSERT_GE(face->childCount(), 2) << "the suggestion, then the command";
    QAccessibleInterface* suggestion = face->child(0);
    QAccessibleInterface* row = face->child(1);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Name), "Open Trash in Files");
    EXPECT_TRUE(suggestion->state().selected);
    EXPECT_FALSE(row->state().selected);
    f.key(Qt::Key_Down);
    // The same interface object is asked again after the key, so the selected state must be read
    // live and not kept from when the interface was made.
    EXPECT_TRUE(row->state().selected);
    EXPECT_EQ(suggestion->text(QAccessible::Description), "Sidekick");
}

TEST(PaletteCards, ACardTakesTheListsPlaceUntilEscapeChangeCancelOrTyping) {
    PaletteFixture f;
    f.open();
    // showCard puts a decision up directly, without the classifier or the background work that a
    // typed request goes through.
    f.palette->showCard(IntentDecision::confirm(cleanProposal()), {}, "free up space");
    drainEvents();
    ASSERT_NE(f.palette->cardView(), nullptr);
    EXPECT_FALSE(testing::descendant<QListView>(*f.palette)->isVisible());
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.palette->card()->status, Status::pending()) << "Return does nothing while a card is shown";
    f.key(Qt::Key_Escape);
    EXPECT_FALSE(f.palette->card().has_value()) << "Escape puts the card away first";
    EXPECT_TRUE(f.model->showPalette());
    EXPECT_TRUE(testing::descendant<QListView>(*f.palette)->isVisible());

    // A second card tests the other way out: typing takes it away and leaves the text in the
    // field. With no card left, a single Escape is then enough to close.
    f.palette->showCard(IntentDecision::clarify("How much space do you need?", {}), {}, "free up space");
    f.type("x");
    EXPECT_FALSE(f.palette->card().has_value()) << "typing removes the card";
    f.key(Qt::Key_Escape);
    EXPECT_FALSE(f.model->showPalette()) << "then Escape closes";
}

// Confirming moves the card from pending to working, and from then on both confirmCard and choose
// are ignored. Without that guard a double press would start the same request twice.
TEST(PaletteCards, ConfirmAndChooseActOnlyOnAPendingCard) {
    PaletteFixture f;
    f.open();
    f.palette->showCard(IntentDecision::confirm(cleanProposal()), {}, "free up space");
    f.palette->confirmCard();
    EXPECT_EQ(f.palette->card()->status, Status::working());
    // The id is kept because the status alone would not show that the card had been swapped for
    // another one that is also working.
    kit::UUID first = f.palette->card()->id;
    f.palette->confirmCard();
    f.palette->choose(intent::IntentChoice("5 GB", cleanIntent()));
    EXPECT_EQ(f.palette->card()->status, Status::working()) << "a second press is ignored";
    EXPECT_EQ(f.palette->card()->id, first);

    // This replaces the working card with a new pending one, so the choice is now accepted, and
    // the card is marked as answered with the choice's own title.
    f.palette->showCard(IntentDecision::clarify("How much?", {intent::IntentChoice("5 GB", cleanIntent())}), {},
                        "free up space");
    f.palette->choose(intent::IntentChoice("5 GB", cleanIntent()));
    EXPECT_EQ(f.palette->card()->status, Status::answered("5 GB"));
}

// An outcome used to land on whatever card was shown: Escape, a new request,
// then the old request's outcome wrote its line on the new card.
TEST(PaletteCards, AnOutcomeLandsOnlyOnTheCardOfItsRequest) {
    PaletteFixture f;
    f.open();
    f.palette->showCard(IntentDecision::confirm(cleanProposal()), {}, "free up space");
    // Both requests are copied, since the palette's own card goes away or changes status while the
    // outcomes are applied.
    IntentRequest old = *f.palette->card();
    f.key(Qt::Key_Escape);
    f.palette->showCard(IntentDecision::clarify("Which app?", {}), {}, "uninstall");
    IntentRequest shown = *f.palette->card();

    // Three kinds of outcome are tried for the request whose card is gone: one that finishes, one
    // that fails and one that would bring a new card. Each has its own way to disturb the card now
    // shown.
    applyPaletteOutcome(f.palette.get(), *f.model, old, IntentOutcome::done("Put back 3 items."));
    applyPaletteOutcome(f.palette.get(), *f.model, old, IntentOutcome::failed("Finish the review that's open first."));
    applyPaletteOutcome(f.palette.get(), *f.model, old,
                        IntentOutcome::changed(IntentDecision::nothing("Nothing to clean.")));
    // The whole request is compared, so a changed status, line or id would each be noticed.
    EXPECT_EQ(f.palette->card(), shown) << "the new card is left as it was";

    applyPaletteOutcome(f.palette.get(), *f.model, shown, IntentOutcome::cancelled("Not uninstalled."));
    EXPECT_EQ(f.palette->card()->status, Status::stopped("Not uninstalled."));
    // The card is already stopped but still has the id of this request, so the outcome is
    // accepted. It brings a new decision, which needs a new card with its own id and a pending
    // status.
    applyPaletteOutcome(f.palette.get(), *f.model, shown,
                        IntentOutcome::changed(IntentDecision::nothing("Nothing to clean.")));
    ASSERT_TRUE(f.palette->card().has_value());
    EXPECT_NE(f.palette->card()->id, shown.id) << "a changed decision is a new card";
    EXPECT_EQ(f.palette->card()->status, Status::pending());

    // Closing is the exception to matching by request: the outcome belongs to the old card, yet
    // the review that opened needs the palette out of the way.
    applyPaletteOutcome(f.palette.get(), *f.model, old, IntentOutcome::handedOn("Opened the review: 1 item, ≤1 KB."));
    EXPECT_FALSE(f.model->showPalette()) << "a review that opened closes the palette, whatever card is shown";
}

TEST(PaletteCards, ReturnWaitsOutUnderstandingAndEscapeLeavesTheDecidedStepToRun) {
    PaletteFixture f;
    f.open();
    f.type("open the storage map");
    ASSERT_EQ(f.ids().front(), "intent");
    // The understanding waits behind a job holding the model's one pool
    // thread, so it is surely still in flight while the keys land.
    QSemaphore gate;
    // Opens the gate on any way out of the test, and before the fixture goes, since locals are
    // destroyed in reverse order. A job still blocked there would hang the teardown, because a
    // thread pool waits for its jobs when it is destroyed. After the normal release below, the
    // extra one merely leaves a spare permit.
    struct Opens {
        QSemaphore& gate;
        ~Opens() { gate.release(); }
    } opensAtLast{gate};
    // With one thread, the job that waits at the gate occupies the whole pool, and the
    // understanding started by Return has to queue behind it.
    f.model->pool().setMaxThreadCount(1);
    f.model->pool().start([&gate] { gate.acquire(); });
    f.key(Qt::Key_Return);
    EXPECT_TRUE(f.palette->understanding());
    EXPECT_TRUE(f.model->showPalette()) << "the suggestion keeps the palette open";
    // The second Return arrives while the first request is still being understood and must not
    // disturb it. Escape then closes at once, because no card is shown yet that it would have to
    // put away first.
    f.key(Qt::Key_Return);
    f.key(Qt::Key_Escape);
    EXPECT_FALSE(f.model->showPalette());
    gate.release();
    // No events are processed between opening the gate and destroying the palette, so a decision
    // delivered through the event loop finds the palette already gone. The step must therefore
    // depend on the model alone.
    f.palette.reset();
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->page() == Page::storage; }))
        << "the step decided after the palette went still runs";
}

// A null palette stands for one that has already closed. A read-only step then acts on the model
// directly, and a request that is passed through becomes the first user message of the current
// Sidekick conversation.
TEST(PaletteCards, AStepDecidedAfterThePaletteClosedStillRuns) {
    PaletteFixture f;
    showPaletteDecision(nullptr, *f.model, IntentDecision::run(intent::ReadOnlyStep::openPage(intent::IntentPage::apps, {})),
                        {}, "show my apps", std::nullopt);
    EXPECT_EQ(f.model->page(), Page::apps);
    showPaletteDecision(nullptr, *f.model, IntentDecision::passThrough(), {}, "why is my disk full?", std::nullopt);
    ASSERT_TRUE(f.model->sidekick().current());
    const auto& sent = f.model->sidekick().current()->messages;
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().role, SidekickMessage::Role::user);
    EXPECT_EQ(sent.front().text, "why is my disk full?") << "a request the intent road hands on goes to the assistant";
}

// Here the root window's host creates the palette in answer to the model's flag, so the inherited
// palette pointer stays null. The type, key, ids and titles helpers read that pointer, which is
// why these tests send keys to panel() or host() instead.
struct OverlayFixture : PaletteFixture {
    std::unique_ptr<RootWindow> window;
    OverlayFixture() {
        // The base constructor raised the flag. Lowering it before the window exists means the
        // palette starts closed and a test's own call is the change that opens it.
        model->setPaletteShown(false);
        window = std::make_unique<RootWindow>(*context);
        window->show();
        // Keyboard focus belongs to the active window, and the focus check below relies on it.
        QApplication::setActiveWindow(window.get());
        drainEvents();
    }
    PaletteHost* host() const { return testing::descendant<PaletteHost>(*window); }
    // Looked up afresh on each call, because the panel comes and goes with the model's flag.
    // Callers check for null before they use it.
    CommandPalette* panel() const { return testing::descendant<CommandPalette>(*window); }
};

TEST(PaletteOverlay, ThePanelSitsAtTheTopCentreAndEscapeGoesToItFirst) {
    OverlayFixture f;
    f.model->setPaletteShown(true);
    drainEvents();
    ASSERT_NE(f.panel(), nullptr);
    QRect panel = f.panel()->geometry();
    EXPECT_EQ(panel.width(), 600);
    EXPECT_EQ(panel.top(), 90);
    // One pixel of slack allows for whole-number rounding. In a host 1000 wide, the panel covers x
    // 200 to 799 and QRect gives its centre as 499, against 500 for the host.
    EXPECT_NEAR(panel.center().x(), f.host()->width() / 2, 1);
    EXPECT_EQ(QApplication::focusWidget(), f.panel()->field());

    f.panel()->showCard(IntentDecision::nothing("Nothing to clean."), {}, "clean");
    // Escape is sent to the host and not to the field, so the host has to offer it to the panel
    // first. The first press uses up the card, and the second finds none and closes the palette.
    QTest::keyClick(f.host(), Qt::Key_Escape);
    drainEvents();
    EXPECT_TRUE(f.model->showPalette()) << "the card goes before the palette";
    EXPECT_FALSE(f.panel()->card().has_value());
    QTest::keyClick(f.host(), Qt::Key_Escape);
    drainEvents();
    EXPECT_FALSE(f.model->showPalette());
}

TEST(PaletteOverlay, CtrlKFromTheFieldClosesThePalette) {
    OverlayFixture f;
    f.model->setPaletteShown(true);
    drainEvents();
    ASSERT_NE(f.panel(), nullptr);
    QTest::keyClicks(f.panel()->field(), "abc");
    // QLineEdit has its own Ctrl+K on some platforms, which deletes to the end of the line. With
    // the cursor before \"abc\" there is text for it to delete, so the test passes only if the
    // shortcut closes the palette even when the field could use the key itself.
    QTest::keyClick(f.panel()->field(), Qt::Key_Home);
    QTest::keyClick(f.panel()->field(), Qt::Key_K, Qt::ControlModifier);
    drainEvents();
    EXPECT_FALSE(f.model->showPalette());
}

}  // namespace
}  // namespace kelvo::app
