#include "KelvoMacApp/shell/window_layout.h"

namespace kelvo::app {

WindowLayout windowLayout(AppModel& model) {
    Page page = model.page();
    Sidekick::Mode mode = model.sidekick().mode();
    bool onSidekick = page == Page::sidekick;
    WindowLayout layout{};
    layout.sidekickCorner = (mode == Sidekick::Mode::closed || mode == Sidekick::Mode::floating) && !onSidekick;
    layout.sidekickDocked = mode == Sidekick::Mode::docked && !onSidekick;
    layout.planBar = page != Page::photos && (!model.selection.get().empty() || model.lastReport.get().has_value());
    layout.inspector = model.showInspector.get() && !layout.sidekickDocked;
    return layout;
}

}  // namespace kelvo::app
