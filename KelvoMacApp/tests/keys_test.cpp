// The keyboard as a person uses it: Return on a focused button, on rows and
// lists, and the keys that close windows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "KelvoMacApp/plan/plan_review_sheet.h"
#include "KelvoMacApp/plan/register_plan.h"
#include "KelvoMacApp/shell/root_window.h"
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

}  // namespace
}  // namespace kelvo::app
