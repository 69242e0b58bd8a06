#include "KelvoMacApp/plan/register_plan.h"

#include "KelvoMacApp/plan/plan_bar.h"
#include "KelvoMacApp/plan/plan_review_sheet.h"

namespace kelvo::app {

void registerPlanViews(Registry& registry) {
    registry.setPlanBar([](AppContext& context, QWidget* parent) { return new PlanBar(context, parent); });
    registry.setReviewSheet([](AppContext& context, QWidget* parent) -> QWidget* {
        return new PlanReviewSheet(context, *context.model.runner().reviewingPlan(), parent);
    });
    registry.registerCommand([](AppContext& c) {
        return Command{.id = "review",
                       .menu = "Clean",
                       .title = [] { return std::string("Review plan…"); },
                       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Return),
                       .enabled = [&c] { return !c.model.basket().selection().empty(); },
                       .run = [&c] { c.model.runner().review(); },
                       .after = "scanAgain"};
    });
}

}  // namespace kelvo::app
