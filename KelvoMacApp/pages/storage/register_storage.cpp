/*
 * Gives the registry the storage page, the node inspector and two palette commands that start a
 * map. Each is passed as a function taking the AppContext, so nothing here builds a widget itself.
 * Both commands go through mapCommand and differ only in the data they hand it.
 */
#include "KelvoMacApp/pages/storage/register_storage.h"

#include "KelvoMacApp/pages/storage/file_chooser.h"
#include "KelvoMacApp/pages/storage/node_inspector.h"
#include "KelvoMacApp/pages/storage/storage_page.h"
#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

namespace {
// A palette-only command that shows the map and maps `root`, or the home
// folder for none.
struct MapCommand {
    std::string id, paletteId, title, symbol;
    std::optional<std::string> root;
    int palettePlace = 0;
};

// The command keeps a reference to the model, which must outlive it, and its own copy of root. One
// title function, owning a copy of the text, serves both title fields.
Command mapCommand(AppModel& model, MapCommand made) {
    auto title = [text = made.title] { return text; };
    return Command{.id = std::move(made.id),
                   .title = title,
                   .run = [&model, root = made.root] {
                       model.setPage(Page::storage);
                       // With no root, the home folder is looked up when the command runs.
                       model.storageMap().scanMap(root.value_or(model.home()));
                   },
                   .paletteId = std::move(made.paletteId),
                   .paletteTitle = title,
                   .paletteSymbol = std::move(made.symbol),
                   .palettePlace = made.palettePlace};
}
}  // namespace

void registerStorageViews(Registry& registry) {
    // StoragePage keeps a reference to the chooser, so it must outlive the pages. Being static
    // also lets the factory below use it without a capture.
    static DialogFileChooser chooser;
    registry.registerPageView({Page::storage},
                              [](AppContext& context, QWidget* parent) { return new StoragePage(context, chooser, parent); });
    registry.registerInspector({Page::storage},
                               [](AppContext& context, QWidget* parent) { return new NodeInspector(context, parent); });
    registry.registerCommand([](AppContext& c) {
        return mapCommand(c.model, {.id = "mapHome", .paletteId = "map:home", .title = "Map home folder",
                                    .symbol = "square.grid.3x3.square", .root = std::nullopt, .palettePlace = 20});
    });
    registry.registerCommand([](AppContext& c) {
        return mapCommand(c.model, {.id = "mapDisk", .paletteId = "map:disk", .title = "Map the whole disk",
                                    .symbol = "internaldrive", .root = "/", .palettePlace = 21});
    });
}

}  // namespace kelvo::app
