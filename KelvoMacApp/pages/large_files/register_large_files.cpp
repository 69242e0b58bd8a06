/*
 * Hands the registry factories for the large files page and its inspector, the storage page's
 * NodeInspector, along with the function behind the sidebar badge.
 */
#include "KelvoMacApp/pages/large_files/register_large_files.h"

#include "KelvoMacApp/pages/large_files/large_files_page.h"
#include "KelvoMacApp/pages/storage/node_inspector.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/shell/sidebar_badges.h"

namespace kelvo::app {

void registerLargeFilesViews(Registry& registry) {
    registry.registerPageView({Page::largeFiles},
                              [](AppContext& context, QWidget* parent) { return new LargeFilesPage(context, parent); });
    registry.registerInspector({Page::largeFiles},
                               [](AppContext& context, QWidget* parent) { return new NodeInspector(context, parent); });
    registry.registerBadge(Page::largeFiles,
                           [](AppModel& model) { return countBadge(model.storageMap().largestFiles().size()); });
}

}  // namespace kelvo::app
