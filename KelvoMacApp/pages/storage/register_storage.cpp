#include "KelvoMacApp/pages/storage/register_storage.h"

#include "KelvoMacApp/pages/storage/file_chooser.h"
#include "KelvoMacApp/pages/storage/node_inspector.h"
#include "KelvoMacApp/pages/storage/storage_page.h"
#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

void registerStorageViews(Registry& registry) {
    static DialogFileChooser chooser;
    registry.registerPageView({Page::storage},
                              [](AppContext& context, QWidget* parent) { return new StoragePage(context, chooser, parent); });
    registry.registerInspector(InspectorSubject::node,
                               [](AppContext& context, QWidget* parent) { return new NodeInspector(context, parent); });
}

}  // namespace kelvo::app
