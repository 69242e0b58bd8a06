#include "KelvoMacApp/sidekick/register_sidekick.h"

#include "KelvoMacApp/sidekick/sidekick_chat_view.h"
#include "KelvoMacApp/sidekick/sidekick_corner.h"

namespace kelvo::app {

void registerSidekickViews(Registry& registry) {
    registry.setSidekickCorner([](AppContext& context, QWidget* parent) { return new SidekickCorner(context, parent); });
    registry.setSidekickPanel(
        [](AppContext& context, QWidget* parent) { return new SidekickChatView(context, ChatStyle::panel, parent); });
}

}  // namespace kelvo::app
