/*
 * Gives the registry one factory for both junk pages; each call makes a new CleanupPage under the
 * given parent.
 */
#include "KelvoMacApp/app/cleanup_views.h"

#include "KelvoMacApp/pages/cleanup/cleanup_page.h"

namespace kelvo::app {

void registerCleanupViews(Registry& registry) {
    registry.registerPage({Page::system, Page::developer},
                          [](AppContext& context, QWidget* parent) { return new CleanupPage(context, parent); });
}

}  // namespace kelvo::app
