#include "KelvoMacApp/pages/history/register_history.h"

#include "KelvoMacApp/pages/history/history_page.h"
#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

void registerHistoryViews(Registry& registry) {
    registry.registerPageView({Page::history},
                              [](AppContext& context, QWidget* parent) { return new HistoryPage(context, parent); });
}

}  // namespace kelvo::app
