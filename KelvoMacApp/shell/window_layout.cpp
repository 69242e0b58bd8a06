/*
 * Works the layout out afresh from the model and one width, keeping no state of its own between
 * calls.
 */
#include "KelvoMacApp/shell/window_layout.h"

#include <algorithm>

namespace kelvo::app {

WindowLayout windowLayout(AppModel& model, int besideSidebar) {
    Page page = model.page();
    Sidekick::Mode mode = model.sidekick().mode();
    bool onSidekick = page == Page::sidekick;
    WindowLayout layout{};
    layout.inspector = model.showInspector();
    // With 1000 beside the sidebar and the inspector open, room is 1000 - 281 - 400 - 8 = 311: the
    // panel docks, and one set to 360 gets 311. At 980 room is 291, under 300, so the corner
    // stands in.
    int room = besideSidebar - (layout.inspector ? kInspectorColumnWidth : 0) - kPageMinimumWidth - kDockedDividerWidth;
    bool docked = mode == Sidekick::Mode::docked && !onSidekick;
    bool dockFits = room >= kDockedMinimumWidth;
    layout.sidekickDocked = docked && dockFits;
    layout.dockedWidth = layout.sidekickDocked ? std::min(int(model.sidekick().panelWidth()), room) : 0;
    layout.sidekickCorner =
        !onSidekick && (mode == Sidekick::Mode::closed || mode == Sidekick::Mode::floating || (docked && !dockFits));
    layout.cornerStrip = layout.sidekickCorner && mode == Sidekick::Mode::closed;
    layout.planBar = page != Page::photos && (!model.basket().selection().empty() || model.runner().lastReport().has_value());
    return layout;
}

}  // namespace kelvo::app
