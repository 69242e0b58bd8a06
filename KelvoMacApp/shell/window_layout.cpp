#include "KelvoMacApp/shell/window_layout.h"

namespace kelvo::app {

WindowLayout windowLayout(AppModel& model) {
    Page page = model.page();
    Sidekick::Mode mode = model.sidekick().mode();
    bool onSidekick = page == Page::sidekick;
    WindowLayout layout{};
    layout.sidekickCorner = (mode == Sidekick::Mode::closed || mode == Sidekick::Mode::floating) && !onSidekick;
    layout.sidekickDocked = mode == Sidekick::Mode::docked && !onSidekick;
    layout.planBar = page != Page::photos && (!model.basket().selection().empty() || model.runner().lastReport().has_value());
    layout.inspector = model.showInspector() && !layout.sidekickDocked;
    return layout;
}

}  // namespace kelvo::app
