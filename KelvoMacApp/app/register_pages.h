#pragma once
// Registers every page's row: its title, symbol and place in the sidebar.
// A page's view comes from its own folder's registration; a page whose
// feature is not built yet (Photos, Security check, Uninstaller, Network
// activity, Sidekick) has its row here all the same and shows the
// placeholder page until that feature registers its view.

namespace kelvo::app {

class Registry;

void registerPages(Registry& registry);

}  // namespace kelvo::app
