/*
 * Hands the registry a factory that makes an OverviewPage, owned by the parent given, for
 * Page::overview.
 */
#include "KelvoMacApp/pages/overview/register_overview.h"

#include "KelvoMacApp/pages/overview/overview_page.h"

namespace kelvo::app {

void registerOverviewViews(Registry& registry) {
    registry.registerPageView({Page::overview},
                          [](AppContext& context, QWidget* parent) { return new OverviewPage(context, parent); });
}

}  // namespace kelvo::app
