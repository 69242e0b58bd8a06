/*
 * Gives the registry functions that make the plan's views and commands later, from the AppContext
 * passed to them. The commands' callbacks hold that context by reference, so it must outlive them.
 * They read the basket when called, which keeps the enabled state and the palette detail in step
 * with the current selection.
 */
#include "KelvoMacApp/plan/register_plan.h"

#include "KelvoMacApp/plan/plan_bar.h"
#include "KelvoMacApp/plan/plan_review_sheet.h"

#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
// "3 · ≤1.2 GB" for the selection, or "Nothing selected".
std::string reviewDetail(const PlanBasket& basket) {
    const std::size_t entries = basket.selection().size();
    // An empty selection returns before the size is asked for, so no "0" with a size is shown.
    if (entries == 0) return "Nothing selected";
    return std::to_string(entries) + " \u00B7 " + format::upTo(basket.planBytes());
}
}  // namespace

void registerPlanViews(Registry& registry) {
    registry.setPlanBar([](AppContext& context, QWidget* parent) { return new PlanBar(context, parent); });
    registry.setReviewSheet([](AppContext& context, QWidget* parent) -> QWidget* {
        // The runner must have a reviewing plan when this is called, because the result is
        // dereferenced unchecked. The sheet takes the plan by value, so its copy stays valid after
        // the runner ends the review.
        return new PlanReviewSheet(context, *context.model.runner().reviewingPlan(), parent);
    });
    registry.registerCommand([](AppContext& c) {
        return Command{.id = "review",
                       .menu = "Clean",
                       .title = [] { return std::string("Review plan…"); },
                       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Return),
                       .enabled = [&c] { return !c.model.basket().selection().empty(); },
                       .run = [&c] { c.model.runner().review(); },
                       .after = "scanAgain",
                       .paletteId = "review",
                       .paletteTitle = [] { return std::string("Review plan"); },
                       .paletteDetail = [&c] { return std::optional<std::string>(reviewDetail(c.model.basket())); },
                       .paletteSymbol = "checklist",
                       .palettePlace = 30};
    });
    // Unlike "review", this command and the next set no menu or shortcut, just the palette fields.
    registry.registerCommand([](AppContext& c) {
        return Command{.id = "clearPlan",
                       .title = [] { return std::string("Clear plan"); },
                       .run = [&c] { c.model.basket().clear(); },
                       .paletteId = "clear",
                       .paletteTitle = [] { return std::string("Clear plan"); },
                       .paletteSymbol = "xmark.circle",
                       .palettePlace = 50};
    });
    registry.registerCommand([](AppContext& c) {
        return Command{.id = "openTrash",
                       .title = [] { return std::string("Open Trash in Finder"); },
                       .run = [&c] { c.workspace.openTrash(); },
                       .paletteId = "trash",
                       .paletteTitle = [] { return std::string("Open Trash in Finder"); },
                       .paletteSymbol = "trash",
                       .palettePlace = 60};
    });
}

}  // namespace kelvo::app
