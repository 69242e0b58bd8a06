#include "KelvoMacApp/settings/settings_views.h"

#include "KelvoMacApp/settings/appearance_tab.h"
#include "KelvoMacApp/settings/general_tab.h"
#include "KelvoMacApp/settings/ignored_tab.h"

namespace kelvo::app {

// Hands the registry three factories, each of which builds its tab when called with a context and
// a parent.
void registerSettingsViews(Registry& registry, const Updates& updates, std::string home) {
    // This factory keeps a reference to updates, while the Ignored one below keeps its own copy of
    // the home path.
    registry.registerSettingsTab("General", [&updates](AppContext& context, QWidget* parent) {
        return new GeneralTab(context, updates, parent);
    });
    registry.registerSettingsTab("Appearance",
                                 [](AppContext& context, QWidget* parent) { return new AppearanceTab(context, parent); });
    registry.registerSettingsTab("Ignored", [home](AppContext& context, QWidget* parent) {
        return new IgnoredTab(context, home, parent);
    });
}

}  // namespace kelvo::app
