/*
 * Gives the registry one row for each sidebar page, with its title, symbol name, section and
 * position. It makes no views; those are registered separately, so a row here is enough for a page
 * to have its place in the sidebar.
 */
#include "KelvoMacApp/app/register_pages.h"

#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

// Positions start again at 0 in each section, so section and position together place a page:
// System junk and Storage map are both 0, one in `clean` and one in `explore`. A new row takes the
// next free number of its section, which for `clean` is 4, after the Uninstaller's 3.
void registerPages(Registry& registry) {
    using enum SidebarSection;
    registry.registerPage({.page = Page::overview, .title = "Overview", .symbol = "gauge.with.dots.needle.33percent",
                           .section = top, .position = 0});
    registry.registerPage({.page = Page::sidekick, .title = "Sidekick", .symbol = "sparkles", .section = top, .position = 1});

    registry.registerPage({.page = Page::system, .title = "System junk", .symbol = "internaldrive", .section = clean,
                           .position = 0});
    registry.registerPage({.page = Page::developer, .title = "Developer", .symbol = "hammer", .section = clean,
                           .position = 1});
    registry.registerPage({.page = Page::photos, .title = "Photos", .symbol = "photo.on.rectangle", .section = clean,
                           .position = 2});
    registry.registerPage({.page = Page::apps, .title = "Uninstaller", .symbol = "xmark.app", .section = clean,
                           .position = 3});

    registry.registerPage({.page = Page::storage, .title = "Storage map", .symbol = "square.grid.3x3.square",
                           .section = explore, .position = 0});
    registry.registerPage({.page = Page::largeFiles, .title = "Large files", .symbol = "doc.badge.ellipsis",
                           .section = explore, .position = 1});

    registry.registerPage({.page = Page::security, .title = "Security check", .symbol = "checkmark.shield",
                           .section = protect, .position = 0});
    registry.registerPage({.page = Page::network, .title = "Network activity", .symbol = "network", .section = protect,
                           .position = 1});

    registry.registerPage({.page = Page::history, .title = "History", .symbol = "clock.arrow.circlepath",
                           .section = bottom, .position = 0});
}

}  // namespace kelvo::app
