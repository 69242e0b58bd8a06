// The junk pages: meta, rows and check states, the key handling and the
// category opened on show.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

#include "KelvoMacApp/pages/cleanup/register_cleanup.h"
#include "KelvoMacApp/pages/cleanup/junk_inspector.h"
#include "KelvoMacApp/shell/components/wrapping_text.h"
#include "KelvoMacApp/pages/cleanup/cleanup_meta.h"
#include "KelvoMacApp/pages/cleanup/cleanup_page.h"
#include "KelvoMacApp/pages/cleanup/junk_row_delegate.h"
#include "KelvoMacApp/pages/cleanup/junk_rows.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/safety_tag.h"
#include "KelvoMacApp/shell/inspector_host.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using client::CategoryAction;
using client::CategoryGroup;
using testing::drainEvents;
using testing::junkCategory;
using testing::junkItem;

// Decimal, so the fixture's GB / 2 reads as 500 MB and GB / 4 as 250 MB.
constexpr std::uint64_t GB = 1'000'000'000;

struct PageFixture : testing::WidgetFixture {
    // The views are registered before the window parts are built, and the scan is in place before
    // the page is chosen. The system page then has caches, logs and advice; xcode, the largest,
    // belongs to the developer page.
    PageFixture() {
        registerCleanupViews(registry);
        build();
        scanJunk({
            junkCategory("caches", CategoryGroup::system, {junkItem("/h/c/a", 2 * GB, false), junkItem("/h/c/b", GB, false)}),
            junkCategory("logs", CategoryGroup::system, {junkItem("/h/l/a", GB / 2, false)}),
            junkCategory("advice", CategoryGroup::downloads, {junkItem("/h/d/a", GB / 4, false)}, CategoryAction::adviceOnly),
            junkCategory("xcode", CategoryGroup::developer, {junkItem("/h/x", 5 * GB, false)}),
        });
        model->setPage(Page::system);
    }
    // Returns a copy of the category as it is at this moment, so it has to be fetched again after
    // a scan or a hidden item. The id must exist.
    client::JunkCategory category(const std::string& id) { return *model->cleanup().category(id); }
};

// A parent that records the keys the page passes on.
class KeyRecorder : public QWidget {
public:
    std::vector<int> keys;

protected:
    // Does not call QWidget's own handler, which would ignore the event and pass it on to the next
    // parent.
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

TEST(CleanupMeta, SumsThePagesCategoriesAndAddsTheScanText) {
    PageFixture f;
    // Starts from an empty plan, whatever the scan ticked by itself, so the selected sizes come
    // from the one toggle below.
    f.model->basket().clear();
    f.model->basket().toggle(f.category("caches").items[0], f.category("caches"));
    // Found is 3 + 0.5 + 0.25 = 3.75 GB over 2 + 1 + 1 items; the developer page's 5 GB stay out.
    // The one ticked item gives the 2 GB.
    EXPECT_EQ(cleanupMeta(*f.model, f.model->cleanup().categoriesIn(Page::system), ScanState::idle()),
              "≤3.75 GB found · ≤2 GB selected · 4 items");
    // The 2 GB ticked in caches do not show here, because the selection is summed over the
    // categories passed in, not over the whole plan.
    EXPECT_EQ(cleanupMeta(*f.model, {f.category("logs")}, ScanState::idle()), "≤500 MB found · 0 KB selected · 1 item");
    EXPECT_EQ(cleanupMeta(*f.model, {}, ScanState::scanning("Looking for junk…")),
              "0 KB found · 0 KB selected · 0 items · Looking for junk…");
}

TEST(CleanupRows, CheckStatesSelectedTextsAndAdviceOnly) {
    PageFixture f;
    CleanupPage page(*f.context);
    f.model->basket().toggle(f.category("caches").items[0], f.category("caches"));
    f.model->basket().toggle(f.category("advice"));
    page.toggleExpanded("caches");
    drainEvents();
    auto& rows = page.rows();
    ASSERT_EQ(rows.rowCount(), 5);  // caches, its two items, logs, advice
    EXPECT_EQ(rows.row(0).check, CheckState::mixed);
    EXPECT_EQ(rows.row(0).selected, "2 GB selected");
    EXPECT_EQ(rows.row(1).check, CheckState::on);
    EXPECT_EQ(rows.row(2).check, CheckState::off);
    // With nothing ticked the row's text stays blank, where the page's meta line says "0 KB
    // selected".
    EXPECT_EQ(rows.row(3).selected, "");
    EXPECT_TRUE(rows.row(4).adviceOnly);
    EXPECT_EQ(rows.row(4).check, CheckState::off) << "advice only never enters the plan";
    // The caches' items of 2 GB and 1 GB make 3 GB, the largest total on this page; xcode would
    // give 5.
    EXPECT_EQ(rows.row(0).largest, 3 * GB) << "the developer page's larger category does not scale this page";
    std::vector<bool> closing;
    for (int at = 0; at < rows.rowCount(); ++at) closing.push_back(rows.row(at).closesCategory);
    // Caches is open, so the line moves from its own row to its last item, row 2. Logs and advice
    // are closed and end with their own rows.
    EXPECT_EQ(closing, (std::vector<bool>{false, false, true, true, true})) << "a line under each category and its items";

    f.model->basket().toggle(f.category("caches"));
    drainEvents();
    EXPECT_EQ(rows.row(0).check, CheckState::on) << "a mixed category ticks all";
}

// A screen reader reads each row's tick as its checked or mixed state and an
// advice-only row's reason as its description.
TEST(CleanupRows, TicksAndTheAdviceReasonReachScreenReadersFromTheRoles) {
    PageFixture f;
    auto page = std::make_unique<CleanupPage>(*f.context);
    page->resize(900, 600);
    page->show();
    f.model->basket().toggle(f.category("caches").items[0], f.category("caches"));
    f.model->basket().toggle(f.category("logs"));
    page->toggleExpanded("caches");
    drainEvents();
    auto& rows = page->rows();
    EXPECT_EQ(rows.index(0).data(Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
    EXPECT_EQ(rows.index(1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(rows.index(2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(rows.flags(rows.index(0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(rows.flags(rows.index(4)) & Qt::ItemIsUserCheckable) << "advice only cannot be ticked";

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(page->list());
    ASSERT_NE(list, nullptr);
    // Looks a row up by role and name instead of by position, since the view's accessible children
    // need not match its rows one to one. The first match wins, so the shown names must differ.
    auto cell = [&](int row) -> QAccessibleInterface* {
        for (int at = 0; at < list->childCount(); ++at)
            if (QAccessibleInterface* child = list->child(at);
                child && child->role() == QAccessible::ListItem && child->text(QAccessible::Name) == rows.index(row).data(Qt::DisplayRole).toString())
                return child;
        return nullptr;
    };
    ASSERT_NE(cell(1), nullptr);
    EXPECT_TRUE(cell(0)->state().checkStateMixed) << "one of two items ticked";
    EXPECT_FALSE(cell(1)->state().checkStateMixed);
    EXPECT_TRUE(cell(1)->state().checkable);
    EXPECT_TRUE(cell(1)->state().checked);
    EXPECT_FALSE(cell(2)->state().checked);
    EXPECT_TRUE(cell(3)->state().checked) << "a whole category ticked";
    EXPECT_EQ(cell(4)->text(QAccessible::Description), "Advice only");
    EXPECT_FALSE(cell(4)->state().checkable);
    EXPECT_EQ(cell(1)->text(QAccessible::Description), "");
}

// A tick changes its rows in place; opening and closing a category inserts
// and removes its items; nothing resets the list.
TEST(CleanupRows, UpdatesGoOutAsChangedRowsAndRowInsertsNeverAReset) {
    PageFixture f;
    CleanupPage page(*f.context);
    drainEvents();
    auto& rows = page.rows();
    ASSERT_EQ(rows.rowCount(), 3);  // caches, logs, advice
    // The spies are set up after the first rows have arrived, so they count just what the steps
    // below cause.
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);

    f.model->basket().toggle(f.category("logs"));
    drainEvents();
    ASSERT_EQ(changed.size(), 1);
    // dataChanged carries the first and the last changed index. Both are row 1, so ticking logs
    // left its neighbours alone.
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 1);
    EXPECT_EQ(rows.row(1).check, CheckState::on);

    page.toggleExpanded("caches");
    ASSERT_EQ(inserted.size(), 1);
    // rowsInserted carries the parent, then the first and last new row: the two items land at rows
    // 1 and 2, right under their category.
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
    // Rows are found by identity: "i:" and the path for an item, "c:" and the id for a category.
    // An identity stays the same when rows above open or close, while a row number does not.
    EXPECT_EQ(rows.find("i:/h/c/b"), 2);
    EXPECT_TRUE(rows.row(2).closesCategory);
    EXPECT_FALSE(rows.row(0).closesCategory) << "the category row's own line moves under its items";
    page.toggleExpanded("caches");
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_TRUE(rows.row(0).closesCategory);
    EXPECT_EQ(resets.size(), 0);
}

TEST(CleanupKeys, MoveTickOpenAndClose) {
    PageFixture f;
    CleanupPage page(*f.context);
    EXPECT_FALSE(page.handle("x")) << "x with nothing selected passes on";
    EXPECT_TRUE(page.handle("k"));
    EXPECT_EQ(f.model->inspected(), Inspected::category("advice")) << "k from nothing takes the last row";
    f.model->inspect(std::nullopt);
    EXPECT_TRUE(page.handle("j"));
    EXPECT_EQ(f.model->inspected(), Inspected::category("caches"));
    EXPECT_TRUE(page.handle("→"));
    EXPECT_TRUE(page.expanded().contains("caches"));
    EXPECT_EQ(f.model->inspected(), Inspected::category("caches")) << "→ does not move the selection";
    // Caches is open now, so the next row is its first item and not the logs category.
    page.handle("j");
    EXPECT_EQ(f.model->inspected(), Inspected::item("caches", "/h/c/a"));
    EXPECT_TRUE(page.handle("x"));
    EXPECT_TRUE(f.model->basket().selection().contains("/h/c/a"));
    // Closing from an item takes that item's row away, so the selection moves to the category that
    // held it.
    EXPECT_TRUE(page.handle("←"));
    EXPECT_FALSE(page.expanded().contains("caches"));
    EXPECT_EQ(f.model->inspected(), Inspected::category("caches"));
    // The first item is already ticked from the step above, so the category is mixed, and x ticks
    // the rest instead of clearing it.
    page.handle("x");
    EXPECT_EQ(f.model->basket().checkState(f.category("caches")), CheckState::on);
    f.model->inspect(Inspected::category("advice"));
    page.handle("j");
    EXPECT_EQ(f.model->inspected(), Inspected::category("advice")) << "the last row stays selected";
    // The key counts as handled although the tick is refused, so it does not go on to the window.
    EXPECT_TRUE(page.handle("x"));
    EXPECT_EQ(f.model->basket().checkState(f.category("advice")), CheckState::off);
    EXPECT_FALSE(page.handle("q"));
}

TEST(CleanupKeys, KeysFromTheListAndWhatGoesOnToTheWindow) {
    PageFixture f;
    KeyRecorder window;
    // The recorder owns the page as its parent widget and also receives the keys the page leaves
    // unhandled.
    auto* page = new CleanupPage(*f.context, &window);
    window.show();
    drainEvents();
    // No row is selected yet, so x has nothing to tick and travels from the list through the page
    // to the recorder.
    QTest::keyClick(page->list(), Qt::Key_X);
    EXPECT_EQ(window.keys, std::vector<int>{Qt::Key_X}) << "an unhandled key reaches the window";
    QTest::keyClick(page->list(), Qt::Key_Down);
    EXPECT_EQ(f.model->inspected(), Inspected::category("caches"));
    QTest::keyClick(page->list(), Qt::Key_J, Qt::ShiftModifier);
    EXPECT_EQ(f.model->inspected(), Inspected::category("caches")) << "upper-case J is not bound";
    QTest::keyClick(page->list(), Qt::Key_Space);
    EXPECT_EQ(f.model->basket().checkState(f.category("caches")), CheckState::on);
    // Built by hand because the last argument marks it as an auto-repeat, which keyClick does not
    // send. Acting on it would move the selection from caches to logs.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier, "j", true);
    QCoreApplication::sendEvent(page->list(), &repeat);
    EXPECT_EQ(f.model->inspected(), Inspected::category("caches")) << "a held letter acts once";
}

// Separators read as "-", so comparing the list also checks how the entries are grouped.
QStringList menuTexts(const QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) texts << (action->isSeparator() ? "-" : action->text());
    return texts;
}

// Matches the whole text, and returns null when no entry has it.
QAction* menuAction(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

// Both pages read one junk model: switching pages shows the other page's
// rows, and a tick on one page changes its row in place, never resetting
// the model or touching the other page's rows.
TEST(CleanupRows, BothPagesShowTheirOwnRowsOfOneModel) {
    PageFixture f;
    CleanupPage page(*f.context);
    drainEvents();
    // Taken before the page changes: rows() gives the rows of the page shown at that moment, and
    // this reference is needed later to see that the system rows stay as they are.
    JunkPageRows& system = page.rows();
    auto* model = system.sourceModel();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    ASSERT_EQ(model->rowCount(), 4) << "every category of both pages";

    f.model->setPage(Page::developer);
    drainEvents();
    JunkPageRows& developer = page.rows();
    ASSERT_NE(&developer, &system);
    EXPECT_EQ(developer.sourceModel(), model);
    EXPECT_EQ(page.list()->model(), &developer);
    ASSERT_EQ(developer.rowCount(), 1);
    EXPECT_EQ(developer.row(0).categoryId, "xcode");
    EXPECT_EQ(developer.row(0).largest, 5 * GB);
    EXPECT_EQ(developer.find("c:caches"), -1) << "System junk's rows stay on their page";

    // Set up after the switch to the developer page, so the signals of the switch itself are not
    // counted as changes caused by the tick.
    QSignalSpy systemChanged(&system, &QAbstractItemModel::dataChanged);
    QSignalSpy developerChanged(&developer, &QAbstractItemModel::dataChanged);
    f.model->basket().toggle(f.category("xcode"));
    drainEvents();
    EXPECT_EQ(developer.row(0).check, CheckState::on);
    EXPECT_EQ(developerChanged.size(), 1);
    EXPECT_TRUE(systemChanged.empty());

    page.toggleExpanded("xcode");
    EXPECT_EQ(developer.find("i:/h/x"), 1);
    EXPECT_EQ(system.rowCount(), 3);
    EXPECT_TRUE(resets.empty());
}

TEST(CleanupItemMenu, RevealPlanAndNeverShowThisAgain) {
    PageFixture f;
    CleanupPage page(*f.context);
    page.toggleExpanded("caches");
    page.toggleExpanded("advice");
    drainEvents();
    // Looks the row up anew each time, because opening categories and hiding items moves the row
    // numbers.
    auto index = [&](const char* identity) { return page.rows().index(page.rows().find(identity)); };
    EXPECT_EQ(page.itemMenu(index("c:caches")), nullptr) << "category rows have no menu";

    auto menu = page.itemMenu(index("i:/h/c/a"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(*menu), (QStringList{"Reveal in Files", "Add to plan", "-", "Never show this again"}));
    menuAction(*menu, "Reveal in Files")->trigger();
    EXPECT_EQ(f.workspace.revealed, std::vector<std::string>{"/h/c/a"});
    menuAction(*menu, "Add to plan")->trigger();
    EXPECT_TRUE(f.model->basket().selection().contains("/h/c/a"));
    drainEvents();
    // The menu's wording is settled when it is built, so it has to be built again after the tick
    // to offer the removal.
    menu = page.itemMenu(index("i:/h/c/a"));
    EXPECT_EQ(menuTexts(*menu)[1], "Remove from plan");
    menuAction(*menu, "Remove from plan")->trigger();
    EXPECT_FALSE(f.model->basket().selection().contains("/h/c/a"));

    auto advice = page.itemMenu(index("i:/h/d/a"));
    ASSERT_NE(advice, nullptr);
    EXPECT_FALSE(menuAction(*advice, "Add to plan")->isEnabled()) << "advice only never enters the plan";
    EXPECT_TRUE(menuAction(*advice, "Never show this again")->isEnabled());

    // The item is inspected first, so the end of the test can tell that hiding it also clears the
    // inspector.
    f.model->inspect(Inspected::item("caches", "/h/c/b"));
    menuAction(*page.itemMenu(index("i:/h/c/b")), "Never show this again")->trigger();
    drainEvents();
    EXPECT_EQ(page.rows().find("i:/h/c/b"), -1) << "the item leaves its category";
    // Hiding the 1 GB item takes its size off the category as well: 3 GB become 2.
    EXPECT_EQ(f.category("caches").bytes, 2 * GB);
    EXPECT_FALSE(f.model->inspected()) << "the inspector no longer shows it";
}

// The Overview's jump sets the page, then the inspected category; the page
// opens that category when it shows.
TEST(CleanupPageShow, OpensTheCategoryTheOverviewChose) {
    PageFixture f;
    // The window is built on the overview, so the later switch to the system page is a real change
    // and makes the page show.
    f.model->setPage(Page::overview);
    RootWindow window(*f.context);
    window.show();
    drainEvents();
    f.model->setPage(Page::system);
    f.model->inspect(Inspected::category("logs"));
    drainEvents();
    auto* page = testing::descendant<CleanupPage>(window);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->expanded().contains("logs"));
    // Caches stays closed at row 0 and logs is row 1, so the opened item is row 2.
    EXPECT_EQ(page->rows().find("i:/h/l/a"), 2);
    // Focus can be checked just when the platform gives a window focus; without one, this passes.
    EXPECT_TRUE(page->list()->hasFocus() || !QApplication::focusWindow());
}

}  // namespace
}  // namespace kelvo::app

namespace kelvo::app {
namespace {

// Collects the texts of labels and buttons at any depth under the root, so the tests depend on the
// wording and not on how the inspector nests its widgets. Empty labels are left out.
QStringList shownTexts(QWidget& root) {
    QStringList texts;
    for (auto* label : root.findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    for (auto* button : root.findChildren<QAbstractButton*>()) texts << button->text();
    return texts;
}

TEST(JunkInspectorView, CategoryItemPartOfAndNeverShowAgain) {
    PageFixture f;
    JunkInspector inspector(*f.context);
    f.model->basket().toggle(f.category("caches").items[0], f.category("caches"));
    f.model->inspect(Inspected::category("caches"));
    drainEvents();
    auto texts = shownTexts(inspector);
    EXPECT_TRUE(texts.contains("2 items · 2 GB selected")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Select all")) << "mixed reads Select all";

    f.model->inspect(Inspected::item("caches", "/h/c/a"));
    drainEvents();
    texts = shownTexts(inspector);
    EXPECT_TRUE(texts.contains("Remove from plan"));
    EXPECT_TRUE(texts.contains("Reveal in Files")) << "the wording table's Linux form";
    // The item's inspector names its category on a button; clicking it has to move the inspection
    // from the item to that category.
    for (auto* button : inspector.findChildren<QAbstractButton*>())
        if (button->text() == "caches") button->click();
    EXPECT_EQ(f.model->inspected(), Inspected::category("caches")) << "Part of opens the category";

    f.model->inspect(Inspected::item("advice", "/h/d/a"));
    drainEvents();
    texts = shownTexts(inspector);
    EXPECT_FALSE(texts.contains("Add to plan")) << "advice only has no plan button";
    for (auto* button : inspector.findChildren<QAbstractButton*>())
        if (button->text() == "Never show again") button->click();
    // The inspector rebuilds through the event loop, so its texts are read again after the drain.
    // Hiding the inspected item leaves nothing selected, which brings the placeholder back.
    drainEvents();
    EXPECT_FALSE(f.model->inspected());
    texts = shownTexts(inspector);
    EXPECT_TRUE(texts.contains("Select a row to see what it is, how much space it takes and whether it's safe to remove."));
    EXPECT_TRUE(texts.contains("Review the plan")) << "the whole placeholder, key hints included";
}

}  // namespace
}  // namespace kelvo::app

namespace kelvo::app {
namespace {

TEST(InspectorPlaceholder, KeyHintsInTheirLinuxFormAndThePromise) {
    PageFixture f;  // on System junk: its inspector's placeholder and keys
    InspectorHost host(*f.context);
    // A hint may be drawn as keys with just an accessible name or be a plain label, so both kinds
    // of text go into one list.
    QStringList names;
    for (auto* child : host.findChildren<QWidget*>()) names << child->accessibleName();
    for (auto* label : host.findChildren<QLabel*>()) names << label->text();
    for (const char* expected : {"J K", "→ ←", "Ctrl+Return", "Ctrl+K", "Review the plan", "Open and close a category"})
        EXPECT_TRUE(names.contains(expected)) << expected;
    EXPECT_TRUE(std::ranges::any_of(names, [](const QString& text) { return text.startsWith("Kelvo only moves things"); }));
}

}  // namespace
}  // namespace kelvo::app

namespace kelvo::app {
namespace {

// An item whose safety differs from its category's shows its tag at its
// natural width, just before the age column; the name gives way.
TEST(JunkItemRow, SafetyTagAtItsNaturalWidth) {
    const QRect rect(0, 0, 900, 28);
    JunkRow row;
    row.kind = JunkRow::Kind::item;
    // Far longer than the row has space for, so the name is pressed against whatever stands to its
    // right and the gaps below are put to the test.
    row.name = std::string(200, 'n');
    for (auto safety : {client::Safety::regenerates, client::Safety::redownloads, client::Safety::costlyToRebuild,
                        client::Safety::personal}) {
        row.safety = safety;
        JunkItemBoxes boxes = junkItemBoxes(row, rect);
        EXPECT_DOUBLE_EQ(boxes.safety.width(), safetyTagWidth(safety)) << safetyLook(safety).label;
        // The tag is placed from the right: it ends 8 before the age column and starts its natural
        // width further left. A wider label therefore takes its space from the name.
        EXPECT_DOUBLE_EQ(boxes.safety.right() + 8, boxes.age.left());
        EXPECT_LE(boxes.name.right(), boxes.safety.left() - 12) << "at least 12 pt of space before the tag";
    }
    // Without a tag the name may run on to the age column, with the same gap of 12.
    row.showSafety = false;
    JunkItemBoxes plain = junkItemBoxes(row, rect);
    EXPECT_TRUE(plain.safety.isEmpty());
    EXPECT_LE(plain.name.right(), plain.age.left() - 12);
}

TEST(SafetyTagView, TakesItsNaturalWidthInAColumn) {
    testing::WidgetFixture f;
    f.build();
    QWidget panel;
    panel.setFixedWidth(400);
    auto* column = new QVBoxLayout(&panel);
    auto* tag = new SafetyTag(*f.theme, client::Safety::costlyToRebuild, &panel);
    // Added without an alignment, so a tag with no limit of its own would be stretched to the
    // column's width.
    column->addWidget(tag);
    panel.show();
    drainEvents();
    // The natural width can be a fraction while widgets have whole pixels. Rounding up keeps the
    // end of the label from being cut off.
    EXPECT_EQ(tag->width(), int(std::ceil(safetyTagWidth(client::Safety::costlyToRebuild))))
        << "the tag (and its tooltip) is as wide as its dot and label, not the column";
}

// At the panel's narrowest, a long path wraps and the plan buttons go onto
// two lines rather than past the panel's right edge.
TEST(JunkInspectorView, EverythingFitsThePanelAtItsMinimumWidth) {
    PageFixture f;
    const std::string longPath = "/h/Library/Caches/com.example.AnApplicationWithAVeryLongIdentifier.Helper/Cache.db";
    const std::string longName = "/h/c/" + std::string(150, 'n');
    auto items = f.category("caches").items;
    items.push_back(junkItem(longName, GB, false));
    items.push_back(junkItem(longPath, GB, false));
    auto categories = f.model->cleanup().categories();
    // The caches category is first in the fixture's list, so index 0 replaces it with the same
    // items plus the two long ones. The new scan then puts the changed list into the model.
    categories[0] = junkCategory("caches", CategoryGroup::system, items);
    f.scanJunk(categories);
    // The last item added is the one with the long path. The category is fetched after the scan so
    // that it contains this item; with it ticked, the plan button reads "Remove from plan", a wide
    // label.
    f.model->basket().toggle(items.back(), *f.model->cleanup().category("caches"));
    JunkInspector inspector(*f.context);
    inspector.setFixedWidth(260 - 1);  // the column's minimum, less its hairline
    inspector.resize(259, 700);
    f.model->inspect(Inspected::item("caches", longPath));
    inspector.show();
    drainEvents();

    auto* viewport = inspector.findChild<QScrollArea*>()->viewport();
    // Positions are mapped into the viewport, because each widget's own geometry is relative to
    // its parent. QRect's right() is the last pixel inside: in a viewport 259 wide it must be at
    // most 242.
    auto inside = [&](QWidget* widget) {
        QRect box(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        return box.left() >= 16 && box.right() < viewport->width() - 16;  // inside the 16 pt padding
    };
    QAbstractButton* never = nullptr;
    QAbstractButton* plan = nullptr;
    for (auto* button : inspector.findChildren<QAbstractButton*>()) {
        if (button->text() == "Never show again") never = button;
        if (button->text() == "Remove from plan") plan = button;
    }
    ASSERT_NE(never, nullptr);
    ASSERT_NE(plan, nullptr);
    EXPECT_TRUE(inside(never)) << never->geometry().x() << "+" << never->width() << " in " << viewport->width();
    EXPECT_TRUE(inside(plan));
    // A larger y is further down, so this holds just when the second button has gone onto its own
    // line.
    EXPECT_GT(never->mapTo(viewport, QPoint(0, 0)).y(), plan->mapTo(viewport, QPoint(0, 0)).y())
        << "the second button goes under the first";

    WrappingText* path = nullptr;
    // toPlainText() is what the widget really shows, so an exact match means that the path has not
    // been shortened.
    for (auto* text : testing::descendants<WrappingText>(inspector))
        if (text->toPlainText() == QString::fromStdString(longPath)) path = text;
    ASSERT_NE(path, nullptr) << "the whole path, to copy";
    EXPECT_TRUE(inside(path));
    EXPECT_GE(path->height(), path->heightForWidth(path->width())) << "every wrapped line shows";
    // Close to two line heights, less 2 pixels of tolerance, which a single line cannot reach.
    EXPECT_GT(path->height(), 2 * QFontMetrics(path->font()).height() - 2) << "wrapped onto more than one line";

    f.model->inspect(Inspected::item("caches", longName));
    drainEvents();
    auto texts = testing::descendants<WrappingText>(inspector);
    // Searches by the text that was set, since the text on show is cut. The name is 150 letters
    // without a space, so it can wrap just inside the word.
    auto name = std::ranges::find_if(texts, [](WrappingText* text) { return text->text().startsWith("nnn"); });
    ASSERT_NE(name, texts.end());
    EXPECT_TRUE(inside(*name));
    EXPECT_TRUE((*name)->toPlainText().endsWith("…")) << "at most three lines";
    // Three lines and 2 pixels of tolerance; a fourth line would go past this.
    EXPECT_LE((*name)->height(), 3 * QFontMetrics((*name)->font()).lineSpacing() + 2);
}

}  // namespace
}  // namespace kelvo::app
