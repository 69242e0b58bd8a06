// The keyboard as a person uses it: Return on a focused button, on rows and
// lists, and the keys that close windows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListView>
#include <QTest>

#include "KelvoMacApp/pages/cleanup/cleanup_page.h"
#include "KelvoMacApp/pages/cleanup/register_cleanup.h"
#include "KelvoMacApp/pages/overview/category_row.h"
#include "KelvoMacApp/pages/overview/overview_page.h"
#include "KelvoMacApp/plan/plan_review_sheet.h"
#include "KelvoMacApp/plan/register_plan.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/shell/settings_window.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/planning_engine.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using testing::drainEvents;
using testing::waitUntil;

struct KeysFixture : testing::WidgetFixture {
    std::shared_ptr<testing::PlanningEngine> planning = std::make_shared<testing::PlanningEngine>();
    KeysFixture() {
        engine = planning;
        registerPlanViews(registry);
        build();
    }
    void reviewPath(const std::string& path) {
        model->basket().toggle(testing::mapNode(1, 0, path, 1), false);
        model->runner().review();
        waitUntil([&] { return model->runner().reviewingPlan().has_value(); });
        drainEvents();
    }
};

QAbstractButton* button(QWidget& root, const QString& text) {
    for (auto* candidate : root.findChildren<QAbstractButton*>())
        if (candidate->text() == text) return candidate;
    return nullptr;
}

// The review sheet moves files to the Trash: Return on a focused "Cancel"
// must cancel, never confirm.
TEST(ReviewSheetKeys, ReturnAndEnterPressTheFocusedButtonAndOnlyThenTheDefault) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        KeysFixture f;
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

        f.reviewPath("/h/b");
        sheet = testing::descendant<PlanReviewSheet>(window);
        ASSERT_NE(sheet, nullptr);
        f.planning->run = client::TrashReport{"b", 1, 1, {}};
        QTest::keyClick(sheet, key);
        EXPECT_TRUE(waitUntil([&] { return f.model->runner().lastReport().has_value(); }))
            << "with no button focused, the key confirms";
    }
}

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
    QTest::keyClick(page.list(), Qt::Key_End);
    EXPECT_EQ(f.model->inspected(), Inspected::category("logs"));
    QTest::keyClick(page.list(), Qt::Key_Home);
    EXPECT_EQ(f.model->inspected(), Inspected::category("caches"));
    QTest::keyClick(page.list(), Qt::Key_Right);
    QTest::keyClick(page.list(), Qt::Key_End);
    QTest::keyClick(page.list(), Qt::Key_Home);
    QTest::keyClick(page.list(), Qt::Key_Down);
    EXPECT_EQ(f.model->inspected(), Inspected::item("caches", "/h/c/a")) << "open items are rows too";
}

TEST(SettingsKeys, EscapeAndCtrlWCloseTheSettingsWindow) {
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
