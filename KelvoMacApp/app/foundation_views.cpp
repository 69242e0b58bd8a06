/*
 * Gives the registry a factory that makes a new OverviewPage under the given parent whenever it is
 * called.
 */
#include "KelvoMacApp/app/foundation_views.h"

#include "KelvoMacApp/pages/overview_page.h"

namespace kelvo::app {

void registerFoundationViews(Registry& registry) {
    registry.registerPage({Page::overview},
                          [](AppContext& context, QWidget* parent) { return new OverviewPage(context, parent); });
}

}  // namespace kelvo::app
