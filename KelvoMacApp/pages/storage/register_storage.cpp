#include "KelvoMacApp/pages/storage/register_storage.h"

#include "KelvoMacApp/pages/storage/node_inspector.h"
#include "KelvoMacApp/pages/history/history_page.h"
#include "KelvoMacApp/pages/large_files/large_files_page.h"
#include "KelvoMacApp/pages/storage/file_chooser.h"
#include "KelvoMacApp/pages/storage/storage_page.h"
#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

void registerStorageViews(Registry& registry) {
    static DialogFileChooser chooser;
    registry.registerPage({Page::storage},
                          [](AppContext& context, QWidget* parent) { return new StoragePage(context, chooser, parent); });
    registry.registerPage({Page::largeFiles},
                          [](AppContext& context, QWidget* parent) { return new LargeFilesPage(context, parent); });
    registry.registerPage({Page::history},
                          [](AppContext& context, QWidget* parent) { return new HistoryPage(context, parent); });
    registry.registerInspector(InspectorSubject::node,
                               [](AppContext& context, QWidget* parent) { return new NodeInspector(context, parent); });
}

}  // namespace kelvo::app
