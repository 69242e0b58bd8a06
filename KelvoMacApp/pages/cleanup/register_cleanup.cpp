#include "KelvoMacApp/pages/cleanup/register_cleanup.h"

#include "KelvoMacApp/pages/cleanup/junk_inspector.h"
#include "KelvoMacApp/pages/cleanup/cleanup_page.h"

namespace kelvo::app {

void registerCleanupViews(Registry& registry) {
    registry.registerPageView({Page::system, Page::developer},
                          [](AppContext& context, QWidget* parent) { return new CleanupPage(context, parent); });
    auto inspector = [](AppContext& context, QWidget* parent) { return new JunkInspector(context, parent); };
    registry.registerInspector(InspectorSubject::category, inspector);
    registry.registerInspector(InspectorSubject::item, inspector);
}

}  // namespace kelvo::app
