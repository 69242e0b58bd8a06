// The keyboard as a person uses it: Return on a focused button, on rows and
// lists, and the keys that close windows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QTest>

#include "KelvoMacApp/pages/cleanup/cleanup_page.h"
#include "KelvoMacApp/pages/cleanup/register_cleanup.h"
#include "KelvoMacApp/pages/overview/category_row.h"
#include "KelvoMacApp/pages/overview/overview_page.h"
#include "KelvoMacApp/plan/plan_review_sheet.h"
#include "KelvoMacApp/plan/register_plan.h"
#include "KelvoMacApp/shell/components/row_keys.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/shell/settings_window.h"
#include "KelvoMacApp/shell/sidebar.h"
#include "KelvoMacApp/shell/sidebar_row.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/planning_engine.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using testing::drainEvents;
using testing::waitUntil;

struct KeysFixture : testing::WidgetFixture {
    // The same object as the base fixture's engine, kept under its own type so that a test can set
    // the outcome of a run.
    std::shared_ptr<testing::PlanningEngine> planning = std::make_shared<testing::PlanningEngine>();
    KeysFixture() {
        // The engine is swapped and the plan views are registered before build(), so what it sets
        // up can use both.
        engine = planning;
        registerPlanViews(registry);
        build();
    }
    // Brings up a review for one path. Waiting for the plan is not enough: the events are drained
    // too, so the window has reacted by the time the caller looks for the sheet.
    void reviewPath(const std::string& path) {
        model->basket().toggle(testing::mapNode(1, 0, path, 1), false);
        model->runner().review();
        waitUntil([&] { return model->runner().reviewingPlan().has_value(); });
        drainEvents();
    }
};

// Matches the whole text and returns the first hit, or null, which the caller must check before
// sending keys to it.
QAbstractButton* button(QWidget& root, const QString& text) {
    for (auto* candidate : root.findChildren<QAbstractButton*>())
        if (candidate->text() == text) return candidate;
    return nullptr;
}

// The review sheet moves files to the Trash: Return on a focused "Cancel"
// must cancel, never confirm.
TEST(ReviewSheetKeys, ReturnAndEnterPressTheFocusedButtonAndOnlyThenTheDefault) {
    // Qt reports the main Return key and the keypad's Enter as different keys, so each is tried.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        KeysFixture f;
        // Declared after the fixture, so the window is destroyed before the context it refers to.
        RootWindow window(*f.context);
        f.reviewPath("/h/a");
        auto* sheet = testing::descendant<PlanReviewSheet>(window);
        ASSERT_NE(sheet, nullptr);
        auto* cancel = button(*sheet, "Cancel");
        ASSERT_NE(cancel, nullptr);
        QTest::keyClick(cancel, key);
        drainEvents();
        EXPECT_FALSE(f.model->runner().planWorking()) << "nothing moves";
        EXPECT_FALSE(f.model->runner().lastReport());
        EXPECT_FALSE(f.model->runner().reviewingPlan()) << "Cancel closed the review";
        EXPECT_EQ(testing::descendant<PlanReviewSheet>(window), nullptr);

        // The first sheet is gone, so the pointer is looked up again for the new review rather
        // than reused.
        f.reviewPath("/h/b");
        sheet = testing::descendant<PlanReviewSheet>(window);
        ASSERT_NE(sheet, nullptr);
        // The result has to be in place before the key press, which starts the run.
        f.planning->run = client::TrashReport{"b", 1, 1, {}};
        // The key goes to the sheet itself and not to a button, which is how the default action is
        // reached.
        QTest::keyClick(sheet, key);
        EXPECT_TRUE(waitUntil([&] { return f.model->runner().lastReport().has_value(); }))
            << "with no button focused, the key confirms";
    }
}

// Holds a finished scan of three unticked categories. Their sizes 3, 2 and 1 fix the order as
// caches, logs, xcode; the first two are listed on the system page, while xcode opens on the
// developer page. The views are registered before build(), and the scan comes after it because it
// needs the model.
struct JunkFixture : testing::WidgetFixture {
    JunkFixture() {
        registerCleanupViews(registry);
        build();
        scanJunk({
            testing::junkCategory("caches", client::CategoryGroup::system, {testing::junkItem("/h/c/a", 3, false)}),
            testing::junkCategory("logs", client::CategoryGroup::system, {testing::junkItem("/h/l/a", 2, false)}),
            testing::junkCategory("xcode", client::CategoryGroup::developer, {testing::junkItem("/h/x", 1, false)}),
        });
    }
};

TEST(RowKeys, ReturnOnAFocusedOverviewRowOpensItAsSpaceDoes) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        JunkFixture f;
        f.model->setPage(Page::overview);
        OverviewPage page(*f.context);
        page.show();
        drainEvents();
        CategoryRow* xcode = nullptr;
        // Rows are found by category id, so the test does not depend on where the overview places
        // them.
        for (auto* row : testing::descendants<CategoryRow>(page))
            if (row->category().id == "xcode") xcode = row;
        ASSERT_NE(xcode, nullptr);
        QTest::keyClick(xcode, key);
        drainEvents();
        EXPECT_EQ(f.model->page(), Page::developer) << key;
        EXPECT_EQ(f.model->inspected(), Inspected::category("xcode")) << key;
    }
}

TEST(RowKeys, HomeAndEndGoToTheFirstAndLastRowOfAList) {
    JunkFixture f;
    f.model->setPage(Page::system);
    CleanupPage page(*f.context);
    page.show();
    drainEvents();
    // End stops at logs, not xcode, because the list holds only the system page's categories.
    QTest::keyClick(page.list(), Qt::Key_End);
    EXPECT_EQ(f.model->inspected(), Inspected::category("logs"));
    QTest::keyClick(page.list(), Qt::Key_Home);
    EXPECT_EQ(f.model->inspected(), Inspected::category("caches"));
    // Right opens caches, so the rows become caches, its item /h/c/a, and logs. End and Home then
    // go to logs and back to caches, and Down lands on the item instead of on logs.
    QTest::keyClick(page.list(), Qt::Key_Right);
    QTest::keyClick(page.list(), Qt::Key_End);
    QTest::keyClick(page.list(), Qt::Key_Home);
    QTest::keyClick(page.list(), Qt::Key_Down);
    EXPECT_EQ(f.model->inspected(), Inspected::item("caches", "/h/c/a")) << "open items are rows too";
}

// Counts the key presses that reach the object it watches.
class KeyCounter : public QObject {
public:
    // Keeps a reference to the caller's counter, which must therefore last as long as key presses
    // can reach the watched object.
    KeyCounter(int& count, QObject* parent) : QObject(parent), count_(count) {}

protected:
    // Returning false lets each event go on to its target, so counting does not change what the
    // keys do.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) ++count_;
        return false;
    }

private:
    int& count_;
};

// A list as the new pages have them: a heading, two rows, a heading, a row.
struct KeyedList {
    QWidget window;
    // Owned by the window through Qt's parent link, so it is not deleted here.
    QListView* list = new QListView(&window);
    QStandardItemModel rows;
    std::vector<std::string> done;  // what the keys did, in order
    int windowKeys = 0;             // keys that went on to the window

    explicit KeyedList(bool ticks) {
        // The rows are numbered 0 to 4 with headings at 0 and 3, so only 1, 2 and 4 can become
        // current. The tests' row numbers rest on this.
        for (const char* text : {"Heading", "a", "b", "Heading", "c"}) {
            auto* item = new QStandardItem(text);
            if (std::string_view(text) == "Heading") item->setFlags(Qt::NoItemFlags);
            rows.appendRow(item);
        }
        auto* column = new QVBoxLayout(&window);
        // Added ahead of the list to give the tests a place to hold the focus, from which one Tab
        // enters the list.
        column->addWidget(new QPushButton("Before", &window));
        column->addWidget(list);
        list->setModel(&rows);
        // Makes a callback that writes its name and the row, such as "moved 2". The name is
        // captured by value because the string is gone once log() returns.
        auto log = [this](std::string what) { return [this, what](int row) { done.push_back(what + std::to_string(row)); }; };
        RowKeyActions actions{.moved = log("moved "), .open = log("open "), .close = log("close ")};
        // Without ticks this callback stays unset, and the list then treats Space as open.
        if (ticks) actions.tick = log("tick ");
        giveRowKeys(*list, actions);
        // Qt passes a key press that a widget ignores on to its parent, so the window sees just
        // what the list did not take. The counter is the window's child and is deleted with it.
        window.installEventFilter(new KeyCounter(windowKeys, &window));
        window.show();
        // Keyboard focus needs an active window; the tests wait for that before they send keys.
        QApplication::setActiveWindow(&window);
    }
    int current() const { return list->currentIndex().row(); }
};

// The junk lists' keys on any list: the current row moves over the rows
// that take it, the inspector follows, and Return, Space and the sideways
// arrows act on the current row.
TEST(ListKeys, MoveOverTheRowsThatTakeItAndActOnTheCurrentOne) {
    KeyedList f(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.window.findChild<QPushButton*>()->setFocus();
    // Entering by Tab makes row 1 current, the first that is not a heading; the steps below start
    // from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(f.current(), 1);
    struct Step {
        Qt::Key key;
        int current;
        const char* done;
    };
    // Each step starts where the one before it ended, so the order matters: 1 to 2 with J, over
    // the heading at 3 to 4, back to 2, then to both ends. From the eighth step on the row stays
    // at 1 and only the action differs.
    for (const Step& step : std::vector<Step>{{Qt::Key_J, 2, "moved 2"},
                                              {Qt::Key_Down, 4, "moved 4"},   // the heading is passed over
                                              {Qt::Key_Up, 2, "moved 2"},
                                              {Qt::Key_End, 4, "moved 4"},
                                              {Qt::Key_Home, 1, "moved 1"},
                                              {Qt::Key_K, 1, ""},            // at the top: stays
                                              {Qt::Key_Space, 1, "tick 1"},
                                              {Qt::Key_X, 1, "tick 1"},
                                              {Qt::Key_Return, 1, "open 1"},
                                              {Qt::Key_Right, 1, "open 1"},
                                              {Qt::Key_Left, 1, "close 1"}}) {
        // Cleared for each step, so an empty log means that this key did nothing, as with K on the
        // first row.
        f.done.clear();
        QTest::keyClick(f.list, step.key);
        EXPECT_EQ(f.current(), step.current) << QKeySequence(step.key).toString().toStdString();
        EXPECT_EQ(f.done.empty() ? "" : f.done.back(), step.done) << QKeySequence(step.key).toString().toStdString();
    }
    EXPECT_EQ(f.windowKeys, 0) << "every bound key stayed with the list";
}

TEST(ListKeys, SpaceOpensWhereRowsDoNotTickAndUnboundKeysGoOnToTheWindow) {
    KeyedList f(false);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.window.findChild<QPushButton*>()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Drops the "moved 1" logged when Tab entered the list, leaving only what Space does.
    f.done.clear();
    QTest::keyClick(f.list, Qt::Key_Space);
    EXPECT_EQ(f.done, std::vector<std::string>{"open 1"});
    QTest::keyClick(f.list, Qt::Key_A);
    QTest::keyClick(f.list, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(f.windowKeys, 2);
}

// Tab into a list makes a row current at once (the first that takes it, or
// the one the keys left), so the ring and the inspector show where the keys act.
TEST(ListKeys, TabIntoAListMakesARowCurrentAndTheInspectorFollows) {
    KeyedList f(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.window.findChild<QPushButton*>()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.list);
    EXPECT_EQ(f.current(), 1) << "the heading takes no current row";
    EXPECT_EQ(f.done, std::vector<std::string>{"moved 1"});
    // Leaves row 4 current before the focus goes, so coming back can be told from a fresh entry,
    // which would pick row 1.
    QTest::keyClick(f.list, Qt::Key_End);
    QTest::keyClick(f.list, Qt::Key_Tab, Qt::ShiftModifier);
    f.done.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(f.current(), 4);
    // The move is reported again although the current row is the same, since the inspector may
    // have been showing something else meanwhile.
    EXPECT_EQ(f.done, std::vector<std::string>{"moved 4"});
    QTest::mouseClick(f.window.findChild<QPushButton*>(), Qt::LeftButton);
    f.done.clear();
    f.list->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(f.done.empty()) << "a click's focus moves nothing";
}

struct JunkWindow : JunkFixture {
    // Built from the context that the base class has already made, and destroyed before it.
    RootWindow window{*context};
    Sidebar* sidebar = nullptr;
    JunkWindow() {
        model->setPage(Page::system);
        // Gives the inspector a category to show, so that its column can have stops for Tab to
        // reach.
        model->inspect(Inspected::category("caches"));
        window.resize(1240, 780);
        window.show();
        QApplication::setActiveWindow(&window);
        drainEvents();
        sidebar = testing::descendant<Sidebar>(window);
    }
};

// A page is made after the inspector, yet Tab reaches it first: sidebar,
// page, inspector, and round again.
TEST(TabOrder, GoesSidebarThenPageThenInspector) {
    JunkWindow f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    // The order of the names is the expected Tab order, because is_sorted() below compares their
    // values.
    enum Region { sidebar, page, inspector, other };
    auto region = [&](QWidget* widget) {
        if (f.sidebar->isAncestorOf(widget)) return sidebar;
        if (f.window.pageView()->isAncestorOf(widget)) return page;
        if (f.window.inspectorColumn()->isAncestorOf(widget)) return inspector;
        return other;
    };
    QWidget* start = f.sidebar->row(Page::system);
    start->setFocus(Qt::TabFocusReason);
    std::vector<Region> visited;
    int sidebarRows = 0;
    // The first press is let through because the focus is then still on the start row. The limit
    // of 80 ends the loop if Tab never comes back.
    for (int press = 0; press < 80 && (press == 0 || QApplication::focusWidget() != start); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(region(QApplication::focusWidget()));
        // Counts the landing on the start row at the end of the round, so a total of 1 means that
        // no other sidebar row took a Tab.
        sidebarRows += dynamic_cast<SidebarRow*>(QApplication::focusWidget()) != nullptr;
    }
    ASSERT_EQ(QApplication::focusWidget(), start) << "Tab comes round";
    // The last entry is the return to the sidebar, which would break the sorted order: sidebar,
    // page, inspector, sidebar becomes sidebar, page, inspector. What is then last is the stop
    // just before the start, the one Shift+Tab must go back to.
    visited.pop_back();
    EXPECT_TRUE(std::ranges::is_sorted(visited)) << "no region is visited twice";
    EXPECT_NE(std::ranges::find(visited, page), visited.end());
    EXPECT_NE(std::ranges::find(visited, inspector), visited.end());
    EXPECT_EQ(sidebarRows, 1) << "the sidebar's rows are one stop";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(region(QApplication::focusWidget()), visited.back()) << "Shift+Tab goes back the same way";
}

// ↑ and ↓ move the focus between the sidebar's rows without leaving the
// page; Return opens the focused one, which becomes the Tab stop.
TEST(SidebarKeys, ArrowsMoveBetweenTheRowsAndReturnOpens) {
    JunkWindow f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    auto rows = testing::descendants<SidebarRow>(f.window);
    // Sorted by height in the window, since the order in which child widgets are found need not be
    // the order on screen.
    std::ranges::sort(rows, {}, [&](SidebarRow* row) { return row->mapTo(&f.window, QPoint()).y(); });
    // Collects the pages whose rows accept focus by Tab. There should be just one at a time, and
    // it should follow the page that is open.
    auto stops = [&] {
        std::vector<Page> pages;
        for (SidebarRow* row : rows)
            if (row->focusPolicy() & Qt::TabFocus) pages.push_back(row->page());
        return pages;
    };
    EXPECT_EQ(stops(), std::vector<Page>{Page::system});
    auto at = std::ranges::find(rows, f.sidebar->row(Page::system));
    // The test steps to the next row and dereferences it, so the system page must not be the last
    // one.
    ASSERT_NE(at + 1, rows.end());
    (*at)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(*at, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), *(at + 1));
    EXPECT_EQ(f.model->page(), Page::system) << "the arrows only move the focus";
    QTest::keyClick(*(at + 1), Qt::Key_Return);
    // Lets the sidebar react to the page change before its Tab stops are read again.
    drainEvents();
    EXPECT_EQ(f.model->page(), (*(at + 1))->page());
    EXPECT_EQ(stops(), std::vector<Page>{(*(at + 1))->page()});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_EQ(QApplication::focusWidget(), rows.front());
}

TEST(SettingsKeys, EscapeAndCtrlWCloseTheSettingsWindow) {
    // Each shortcut gets its own fixture and window, because the first one closes the window it is
    // sent to. On macOS Qt's ControlModifier stands for the Command key.
    for (auto [key, modifiers] : {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_W, Qt::ControlModifier}}) {
        testing::WidgetFixture f;
        f.build();
        SettingsWindow settings(*f.context);
        settings.show();
        QApplication::setActiveWindow(&settings);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
        QTest::keyClick(&settings, key, modifiers);
        drainEvents();
        EXPECT_FALSE(settings.isVisible()) << QKeySequence(key | modifiers).toString().toStdString();
    }
}

}  // namespace
}  // namespace kelvo::app
