/*
 * Gives the registry what the two junk pages add to the shell: a shared page view, a shared
 * inspector, a badge for each page, the scan command and the palette rows. Registering builds no
 * widget and reads no model; it passes callables that get the context or the model when they are
 * run. The helpers read the cleanup part of that model and keep nothing between calls.
 */
#include "KelvoMacApp/pages/cleanup/register_cleanup.h"

#include "KelvoMacApp/model/category_page.h"
#include "KelvoMacApp/pages/cleanup/cleanup_page.h"
#include "KelvoMacApp/pages/cleanup/junk_inspector.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
// The bytes a junk page's categories could move to the Trash; none for 0.
std::optional<std::string> junkBadge(AppModel& model, Page page) {
    std::uint64_t sum = 0;
    for (const auto& category : model.cleanup().categoriesIn(page))
        if (category.action == client::CategoryAction::moveToTrash) sum += category.bytes;
    if (sum == 0) return std::nullopt;
    return format::bytes(sum);
}

// A palette row per junk category of the last scan, largest first: it shows
// the category on its page in the inspector.
std::vector<PaletteCommand> categoryRows(AppModel& model) {
    std::vector<PaletteCommand> rows;
    // Nothing is sorted here: the rows are largest first only as long as `categories()` returns
    // them in that order.
    for (const client::JunkCategory& category : model.cleanup().categories()) {
        const Page page = categoryPage(category.group);
        // The action copies the page and the id, because the category reference ends with the loop
        // and the row can be run later. The model is held by reference and must outlive the row.
        rows.push_back({.id = "cat:" + category.id,
                        .title = category.name,
                        .detail = format::bytes(category.bytes),
                        .symbol = "folder",
                        .keepsOpen = false,
                        .run = [&model, page, id = category.id] {
                            model.setPage(page);
                            model.inspect(Inspected::category(id));
                        }});
    }
    return rows;
}
}  // namespace

void registerCleanupViews(Registry& registry) {
    registry.registerPageView({Page::system, Page::developer},
                          [](AppContext& context, QWidget* parent) { return new CleanupPage(context, parent); });
    auto inspector = [](AppContext& context, QWidget* parent) { return new JunkInspector(context, parent); };
    registry.registerInspector({Page::system, Page::developer}, inspector);
    // Captures the page by value, since the loop variable is gone when the badge is asked for.
    for (Page page : {Page::system, Page::developer})
        registry.registerBadge(page, [page](AppModel& model) { return junkBadge(model, page); });
    registry.registerCommand([](AppContext& c) {
        AppModel& model = c.model;
        // `enabled` asks the model at each call, so the command follows a scan without being
        // registered again. On macOS Qt maps `Qt::CTRL` to the Command key, so the shortcut and
        // the palette's key text belong together: change both.
        return Command{.id = "scanAgain",
                       .menu = "Clean",
                       .title = [] { return std::string("Scan again"); },
                       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_R),
                       .enabled = [&model] { return !model.cleanup().cleanupState().isScanning(); },
                       .run = [&model] { model.cleanup().scanCleanup(); },
                       .paletteId = "scan",
                       .paletteTitle = [] { return std::string("Scan for junk again"); },
                       .paletteDetail = [] { return std::optional<std::string>("\u2318R"); },
                       .paletteSymbol = "arrow.clockwise",
                       .palettePlace = 10};
    });
    registry.registerPaletteRows(categoryRows);
}

}  // namespace kelvo::app
