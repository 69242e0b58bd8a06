/*
 * Gives the registry factories for the assistant's views and its settings tab. No widget is built
 * here: each factory makes a new one when called, with the parent it is given, so Qt's parent
 * ownership applies. The two functions are separate so that the settings tab can be added at its
 * own point in the tab order.
 */
#include "KelvoMacApp/sidekick/register_sidekick.h"

#include "KelvoMacApp/sidekick/panel_divider.h"
#include "KelvoMacApp/sidekick/sidekick_chat_view.h"
#include "KelvoMacApp/sidekick/sidekick_corner.h"
#include "KelvoMacApp/sidekick/sidekick_inspector.h"
#include "KelvoMacApp/sidekick/sidekick_page.h"
#include "KelvoMacApp/sidekick/sidekick_settings.h"

namespace kelvo::app {

void registerSidekickViews(Registry& registry) {
    registry.setSidekickCorner([](AppContext& context, QWidget* parent) { return new SidekickCorner(context, parent); });
    // The docked panel is the shared chat view in its panel style; the style is fixed here and
    // can't be changed on the widget later.
    registry.setSidekickPanel(
        [](AppContext& context, QWidget* parent) { return new SidekickChatView(context, ChatStyle::panel, parent); });
    registry.setSidekickDivider([](AppContext& context, QWidget* parent) { return new PanelDivider(context, parent); });
    registry.registerPageView({Page::sidekick},
                              [](AppContext& context, QWidget* parent) { return new SidekickPage(context, parent); });
    registry.registerInspector({Page::sidekick}, [](AppContext& context, QWidget* parent) {
        return new SidekickInspector(context, parent);
    });
}

void registerSidekickSettings(Registry& registry) {
    registry.registerSettingsTab("Sidekick",
                                 [](AppContext& context, QWidget* parent) { return new SidekickSettings(context, parent); });
}

}  // namespace kelvo::app
