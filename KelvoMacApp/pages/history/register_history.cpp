/*
 * Hands the registry a factory for the history page and a function that works out its sidebar
 * badge from the model.
 */
#include "KelvoMacApp/pages/history/register_history.h"

#include <algorithm>

#include "KelvoMacApp/pages/history/history_page.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/shell/sidebar_badges.h"

namespace kelvo::app {

void registerHistoryViews(Registry& registry) {
    registry.registerPageView({Page::history},
                              [](AppContext& context, QWidget* parent) { return new HistoryPage(context, parent); });
    // Batches with nothing left to put back are done with.
    registry.registerBadge(Page::history, [](AppModel& model) {
        const auto& history = model.runner().history();
        // This counts batches, not items: restorable counts of 0, 3 and 5 give a badge count of 2.
        return countBadge(std::size_t(std::ranges::count_if(history, [](const auto& batch) { return batch.restorable > 0; })));
    });
}

}  // namespace kelvo::app
