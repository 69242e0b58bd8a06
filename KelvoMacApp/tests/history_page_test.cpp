// The history page: the batch rows' texts and tooltips, the open batches, and
// "Put back" handing the batch to the model and showing the reloaded history.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "KelvoMacApp/pages/history/register_history.h"
#include "KelvoMacApp/pages/history/batch_row.h"
#include "KelvoMacApp/pages/history/chevron_button.h"
#include "KelvoMacApp/pages/history/entry_row.h"
#include "KelvoMacApp/pages/history/history_list.h"
#include "KelvoMacApp/pages/history/history_page.h"
#include "KelvoMacApp/pages/history/history_rows.h"
#include "KelvoMacApp/pages/history/history_texts.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/planning_engine.h"
#include "KelvoMacApp/tests/widget_fixture.h"
#include "KelvoMacCore/locale_date.h"

namespace kelvo::app {
namespace {

using client::HistoryBatch;
using client::MovedEntry;
using client::PathIssue;

// Each entry gets the same place in the Trash, so tests can tell entries apart only by their
// original path and size.
MovedEntry moved(std::string original, std::uint64_t bytes) { return {std::move(original), "/trash/x", bytes}; }

// The cases cover singular and plural, counts of zero that leave their part out, and the source:
// exactly "app" reads as Kelvo, while other sources, even "application", appear as they are.
TEST(HistoryTexts, DetailCountsMovedSkippedRestoredAndNamesTheSource) {
    // The batches below are filled by position: id, time, source, bytes, moved entries, skipped
    // paths, restored paths, and how many can still be put back.
    struct Case {
        HistoryBatch batch;
        std::string expected;
    };
    // Both lists hold 1204 elements, enough for a thousands separator, so one expected text shows
    // the grouped and the plain spelling side by side.
    std::vector<MovedEntry> many(1204, moved("/h/f", 1));
    std::vector<PathIssue> skipped(1204, PathIssue{"/h/s", "busy"});
    const Case cases[] = {
        {{"a", 0, "app", 1, {moved("/h/a", 1)}, {}, {}, 1}, "1 item · From Kelvo"},
        {{"b", 0, "mcp:Claude Desktop", 2, {moved("/h/a", 1), moved("/h/b", 1)}, {}, {}, 2},
         "2 items · From mcp:Claude Desktop"},
        {{"c", 0, "app", 2, {moved("/h/a", 1), moved("/h/b", 1)}, {{"/h/c", "busy"}}, {"/h/a"}, 1},
         "2 items · 1 skipped · 1 put back · From Kelvo"},
        // Only the first count takes the locale's grouping.
        {{"d", 0, "application", 0, many, skipped, {}, 0}, "1,204 items · 1204 skipped · From application"},
    };
    for (const auto& c : cases) EXPECT_EQ(historyDetail(c.batch), c.expected) << c.batch.batchId;
}

// The time stamp lies 47,100 seconds into its UTC day, which is 13:05. The tips depend on how many
// items can still come back: zero explains why nothing can, and three offers the move.
TEST(HistoryTexts, DateInTheAbbreviatedStyleWithShortTime) {
    // en_US and UTC; ICU puts a narrow no-break space before the day period.
    EXPECT_EQ(maccore::localeDateTime(1'765'890'300), "Dec 16, 2025, 1:05\u202FPM");
    EXPECT_EQ(putBackTip(0), "Nothing left to put back: already restored or no longer in the Trash.");
    EXPECT_EQ(putBackTip(3), "Move these items back where they were.");
}

// A widget fixture with two batches, newest first. The engine is put in place before build(),
// because the tests script it and read its counters, and the history is loaded after it.
struct HistoryFixture : testing::WidgetFixture {
    std::shared_ptr<testing::PlanningEngine> planning = std::make_shared<testing::PlanningEngine>();
    HistoryFixture() {
        engine = planning;
        build();
        // The first batch has two entries, 200 MB and 100 MB, both still restorable; one lies
        // under the home folder so that its path shows with a tilde. The second has one entry that
        // is not marked as restored and yet cannot come back.
        loadHistory({
            {"00000000000000b2", 1'765'890'300, "app", 300'000'000,
             {moved(std::string(std::getenv("HOME")) + "/Movies/big.mov", 200'000'000),
              moved("/tmp/other.bin", 100'000'000)},
             {}, {}, 2},
            {"00000000000000b1", 1'765'800'000, "app", 5'000, {moved("/h/gone", 5'000)}, {}, {}, 0},
        });
    }
};

// The page as the window shows it, laid out and refreshed.
std::unique_ptr<HistoryPage> shownPage(AppContext& context) {
    // The events are drained after show() so that the coalesced refresh has run before a test
    // reads any row. The page uses the context, so callers declare it after their fixture and it
    // is destroyed first.
    auto page = std::make_unique<HistoryPage>(context);
    page->resize(900, 600);
    page->show();
    testing::drainEvents();
    return page;
}

// The rows of one kind, top to bottom. Only the current row (and the one
// under the pointer) has its live row widget: reading a row makes it the
// current one and answers its widget.
template <typename Widget>
struct LiveRows {
    HistoryPage* page;
    // Row numbers as they were when this was built. Opening or closing a batch shifts the rows
    // below it: with both closed the batches sit at rows 0 and 2, and opening the first moves the
    // second to row 4. Tests therefore ask for the rows again after each change.
    std::vector<int> rows;
    std::size_t size() const { return rows.size(); }
    bool empty() const { return rows.empty(); }
    // Has a side effect: the row read before stops being the current one, so its widget should not
    // be kept across reads. The result is null if the row's live widget is of another type, and
    // at() throws for a position past the end.
    Widget* operator[](std::size_t n) const {
        HistoryList* list = page->list();
        list->setCurrentIndex(list->rows().index(rows.at(n)));
        return dynamic_cast<Widget*>(list->rowWidget(rows.at(n)));
    }
    // Just enough for a range-based for loop. Each step goes through operator[], so looping moves
    // the current row along, and the rows object must outlive the loop.
    struct Iterator {
        const LiveRows* live;
        std::size_t n;
        Widget* operator*() const { return (*live)[n]; }
        Iterator& operator++() {
            ++n;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return n != other.n; }
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, rows.size()}; }
};

// Asks the model rather than looking for widgets, since most rows have no live widget to find.
std::vector<int> rowsOfKind(const HistoryPage& page, HistoryRows::Kind kind) {
    std::vector<int> found;
    for (int row = 0; row < page.list()->rows().rowCount(); ++row)
        if (page.list()->rows().kind(row) == kind) found.push_back(row);
    return found;
}

LiveRows<BatchRow> batchRows(HistoryPage& page) {
    return {&page, rowsOfKind(page, HistoryRows::Kind::batch)};
}

LiveRows<EntryRow> entryRows(HistoryPage& page) {
    return {&page, rowsOfKind(page, HistoryRows::Kind::entry)};
}

// No history is loaded here, so the page has its empty state; the next test checks that this state
// is absent once there are batches.
TEST(HistoryPage, EmptyHistoryShowsTheEmptyStateUnderTheHeader) {
    testing::WidgetFixture f;
    f.build();
    auto shown = shownPage(*f.context);
    HistoryPage& page = *shown;
    ASSERT_NE(page.emptyState(), nullptr);
    auto* header = testing::descendant<PageHeader>(page);
    EXPECT_TRUE(header->meta().startsWith("Everything Kelvo moved to the Trash in the last 30 days."));
    // Only the empty state is searched, so buttons elsewhere on the page do not count.
    EXPECT_EQ(testing::descendants<StyledButton>(*page.emptyState()).size(), 0u) << "no button";
}

TEST(HistoryPage, BatchRowsShowTimeDetailSizeAndTheirPutBackState) {
    HistoryFixture f;
    auto shown = shownPage(*f.context);
    HistoryPage& page = *shown;
    EXPECT_EQ(page.emptyState(), nullptr);
    auto rows = batchRows(page);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->date()->text(), "Dec 16, 2025, 1:05\u202FPM");
    EXPECT_EQ(rows[0]->detail()->text(), "2 items · From Kelvo");
    EXPECT_TRUE(rows[0]->putBack()->isEnabled());
    // The widget holds the tooltip in the form plainToolTip gives it, so the expected text goes
    // through the same function.
    EXPECT_EQ(rows[0]->putBack()->toolTip(), plainToolTip("Move these items back where they were."));
    // Emptied from the Trash by hand: nothing is back, yet nothing can come back.
    EXPECT_FALSE(rows[1]->putBack()->isEnabled());
    EXPECT_EQ(rows[1]->putBack()->toolTip(),
              plainToolTip("Nothing left to put back: already restored or no longer in the Trash."));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(rows[1]->putBack())->text(QAccessible::Description),
              "Nothing left to put back: already restored or no longer in the Trash.")
        << "screen readers read the tooltip without its markup";
    EXPECT_TRUE(entryRows(page).empty()) << "every batch starts closed";
}

// Clicks are followed by drained events and a fresh batchRows call, because the rows change and
// their numbers shift each time.
TEST(HistoryPage, ChevronsOpenBatchesIndependentlyAndANewPageStartsClosed) {
    HistoryFixture f;
    {
        auto shown = shownPage(*f.context);
        HistoryPage& page = *shown;
        batchRows(page)[0]->chevron()->click();
        testing::drainEvents();
        batchRows(page)[1]->chevron()->click();
        testing::drainEvents();
        EXPECT_EQ(page.expanded(), (std::set<std::string>{"00000000000000b1", "00000000000000b2"}));
        auto rows = batchRows(page);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_TRUE(rows[0]->chevron()->open());
        auto entries = entryRows(page);
        // Two entries from the first batch and one from the second, listed in batch order.
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0]->path()->accessibleName(), "~/Movies/big.mov");
        EXPECT_EQ(entries[1]->path()->accessibleName(), "/tmp/other.bin");
        // Nothing in this batch has been restored, so its entries carry no "Put back" tag.
        EXPECT_EQ(entries[0]->tag(), nullptr);

        batchRows(page)[0]->chevron()->click();
        testing::drainEvents();
        EXPECT_EQ(page.expanded(), std::set<std::string>{"00000000000000b1"});
        EXPECT_FALSE(batchRows(page)[0]->chevron()->open());
        // Closing the first batch takes its two entries away and leaves the second batch's single
        // one.
        EXPECT_EQ(entryRows(page).size(), 1u);
    }
    // The set of open batches belongs to the page, not to the shared context, so a second page
    // does not inherit it.
    HistoryPage again(*f.context);
    EXPECT_TRUE(again.expanded().empty());
}

TEST(HistoryPage, PutBackRestoresTheBatchAndShowsTheReloadedHistory) {
    HistoryFixture f;
    // A copy of the first batch as it should read once put back: both original paths restored and
    // nothing left to restore. It becomes the engine's history before the click, while the model
    // still holds the old version, so a change in the model shows that it reloaded.
    HistoryBatch after = f.model->runner().history()[0];
    after.restored = {after.moved[0].original, after.moved[1].original};
    after.restorable = 0;
    f.planning->batches = {after, f.model->runner().history()[1]};
    // The answer to the put-back itself: both paths restored and no issues, which is why no error
    // message is expected below.
    f.planning->putBack = client::RestoreResult{after.restored, {}};

    auto shown = shownPage(*f.context);
    HistoryPage& page = *shown;
    batchRows(page)[0]->chevron()->click();
    testing::drainEvents();
    batchRows(page)[0]->putBack()->click();
    // The model asks the engine off the main thread, so the result arrives some time after the
    // click. Waiting for the count to drop from 2 to 0 in the model covers both the put-back and
    // the reload; the drain that follows lets the page catch up.
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->runner().history()[0].restorable == 0; }));
    testing::drainEvents();
    EXPECT_EQ(f.planning->restores, 1);
    EXPECT_FALSE(f.model->errorMessage().has_value());
    EXPECT_EQ(page.expanded(), std::set<std::string>{"00000000000000b2"}) << "the batch stays open";
    auto rows = batchRows(page);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->detail()->text(), "2 items · 2 put back · From Kelvo");
    EXPECT_FALSE(rows[0]->putBack()->isEnabled());
    EXPECT_EQ(rows[0]->putBack()->toolTip(),
              plainToolTip("Nothing left to put back: already restored or no longer in the Trash."));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(rows[1]->putBack())->text(QAccessible::Description),
              "Nothing left to put back: already restored or no longer in the Trash.")
        << "screen readers read the tooltip without its markup";
    auto entries = entryRows(page);
    // Only the first batch is open, so these are its two entries, and both are among the restored
    // paths.
    ASSERT_EQ(entries.size(), 2u);
    for (auto* entry : entries) {
        ASSERT_NE(entry->tag(), nullptr);
        EXPECT_EQ(entry->tag()->text(), "Put back");
    }
}

// One model of rows: a reload or an opened batch changes rows in place or
// inserts and removes them, never resets; screen readers read each row from
// the model's roles.
TEST(HistoryList, RowsChangeWithoutResetsAndReadFromTheirRoles) {
    HistoryFixture f;
    auto shown = shownPage(*f.context);
    HistoryList& list = *shown->list();
    int resets = 0, inserted = 0;
    // Connected after the page is shown, so the first filling of the list is not counted.
    QObject::connect(&list.rows(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&list.rows(), &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    ASSERT_EQ(list.rows().rowCount(), 4) << "two batches, each with its hairline";
    // Both entries arrive in a single insertion: four rows become six, with one rowsInserted
    // signal.
    list.rows().toggle("00000000000000b2");
    EXPECT_EQ(list.rows().rowCount(), 6);
    EXPECT_EQ(inserted, 1);
    // Loads a history again while a batch is open: the engine's scripted batches if there are any,
    // otherwise the ones the model already has. The rows must survive this without a reset.
    f.loadHistory(f.planning->batches.empty() ? f.model->runner().history() : f.planning->batches);
    testing::drainEvents();
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(list.rows().rowCount(), 6) << "the open batch stays open";

    list.setCurrentIndex(list.rows().index(3));  // the page keeps a row current off screen too
    // Read while another row is current, so the texts must come from the model and not from a live
    // widget. Sizes use decimal units: 300,000,000 bytes read as 300 MB.
    QAccessibleInterface* batch = list.rowAccessible(0);
    EXPECT_EQ(batch->role(), QAccessible::ListItem);
    EXPECT_EQ(batch->text(QAccessible::Name), "Dec 16, 2025, 1:05\u202FPM");
    EXPECT_EQ(batch->text(QAccessible::Description), "2 items · From Kelvo, 300 MB");
    EXPECT_TRUE(batch->state().expanded);
    QAccessibleInterface* entry = list.rowAccessible(1);
    EXPECT_EQ(entry->text(QAccessible::Name), "~/Movies/big.mov");
    EXPECT_EQ(entry->text(QAccessible::Description), "200 MB");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&list);
    EXPECT_EQ(face->text(QAccessible::Name), "Moves to the Trash") << "the list says what it holds";
    // Both ways of reaching a row must give the same interface object, not two that describe the
    // same row.
    EXPECT_EQ(face->child(0), list.rowAccessible(0));
    // Children are the rows in view plus the live widgets, so a screen reader can reach the
    // buttons as well as the rows.
    EXPECT_EQ(face->childCount(), int(list.rowsInView().size() + list.liveWidgets().size()));
}

// The keyboard moves the current row, whose live widget holds the controls
// Tab reaches; Return opens a batch and never puts it back, only the button does.
TEST(HistoryList, KeysMoveTheCurrentRowTabReachesTheControlsAndReturnPutsNothingBack) {
    HistoryFixture f;
    auto shown = shownPage(*f.context);
    HistoryList& list = *shown->list();
    list.activateWindow();
    list.setFocus();
    // The first batch is current before any key is pressed, so the keys below act on it.
    EXPECT_EQ(list.currentIndex().row(), 0);
    QTest::keyClick(&list, Qt::Key_Return);
    // Sent while the first key has already opened the batch. The set checked below still holds it,
    // so a second press must not close it again.
    QTest::keyClick(&list, Qt::Key_Enter);
    testing::drainEvents();
    EXPECT_EQ(f.planning->restores, 0) << "Return is not Put back";
    EXPECT_EQ(shown->expanded(), std::set<std::string>{"00000000000000b2"}) << "Return opens the batch";
    QTest::keyClick(&list, Qt::Key_Left);
    testing::drainEvents();
    EXPECT_TRUE(shown->expanded().empty()) << "← closes it";

    QTest::keyClick(&list, Qt::Key_Down);
    // With both batches closed, rows 0 and 2 are batches and rows 1 and 3 are their hairlines.
    EXPECT_EQ(list.currentIndex().row(), 2) << "the hairline is stepped over";
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.currentIndex().row(), 0);
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(list.currentIndex().row(), 2) << "the last batch, not its hairline";
    QTest::keyClick(&list, Qt::Key_Home);
    EXPECT_EQ(list.currentIndex().row(), 0);

    // Home made row 0 current, so it has a live widget; a null here would mean that the list did
    // not build one.
    auto* row = dynamic_cast<BatchRow*>(list.rowWidget(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(list.liveWidgets().size(), 1u) << "only the current row is live";
    // What Tab reaches next: the next widget in the focus chain that takes Tab.
    auto tabAfter = [](QWidget* from) {
        // Follows the focus chain, which is a ring, until it is back at the start. Hidden,
        // disabled and click-only widgets are passed over because Tab does not stop at them; if
        // nothing qualifies, the starting widget is returned.
        for (QWidget* next = from->nextInFocusChain(); next != from; next = next->nextInFocusChain())
            if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()) return next;
        return from;
    };
    EXPECT_EQ(tabAfter(&list), row->chevron());
    // The button can be reached only because this batch still has two items to restore; a disabled
    // one would be passed over.
    EXPECT_EQ(tabAfter(row->chevron()), row->putBack());
    // Space goes to the button that has focus, so this checks the chevron itself and not the
    // list's own key handling.
    row->chevron()->setFocus();
    QTest::keyClick(row->chevron(), Qt::Key_Space);
    testing::drainEvents();
    EXPECT_EQ(shown->expanded(), std::set<std::string>{"00000000000000b2"}) << "Space on the chevron opens the batch";
    EXPECT_EQ(f.planning->restores, 0);

    // The row under the pointer is live too: its buttons hover as before.
    int second = list.rows().rowOf("00000000000000b1");
    // The first batch is open, so the second is no longer at row 2 and is looked up by its id.
    // visualRect gives viewport coordinates, so the move is sent to the viewport.
    QTest::mouseMove(list.viewport(), list.visualRect(list.rows().index(second)).center());
    testing::drainEvents();
    EXPECT_NE(dynamic_cast<BatchRow*>(list.rowWidget(second)), nullptr);
    // The current row and the hovered one; hovering does not take the current row's widget away.
    EXPECT_EQ(list.liveWidgets().size(), 2u);

    // An entry's path is selectable text, as before.
    QTest::keyClick(&list, Qt::Key_Down);
    // The current row was still the first batch, now open, so Down lands on its first entry.
    auto* entry = dynamic_cast<EntryRow*>(list.rowWidget(list.currentIndex().row()));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->path()->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(HistoryPage, IsTheRegisteredViewOfTheHistoryPage) {
    testing::WidgetFixture f;
    f.build();
    registerHistoryViews(f.registry);
    auto factory = f.registry.page(Page::history);
    ASSERT_TRUE(factory.has_value());
    // The test owns the widget the factory returns, and it is destroyed before the fixture whose
    // context it was built with.
    std::unique_ptr<QWidget> view(factory->second(*f.context, nullptr));
    EXPECT_NE(dynamic_cast<HistoryPage*>(view.get()), nullptr);
}

}  // namespace
}  // namespace kelvo::app
