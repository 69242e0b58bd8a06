#pragma once
// What every view of the main window is built with: the model, the theme, the
// desktop services and the registry. Made once by the composition root.

#include <functional>
#include <string_view>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/theme/theme_settings.h"
#include "KelvoMacApp/theme/theme_store.h"
#include "platform/desktop/alerts.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/workspace.h"

class QWidget;

namespace kelvo::app {

class Registry;

struct AppContext {
    AppModel& model;
    ThemeStore& theme;
    ThemeSettings& themeSettings;
    platform::Workspace& workspace;
    platform::Alerts& alerts;
    const platform::Clock& clock;
    Registry& registry;
    // Shows the settings window at the tab of that title; set by the main window.
    std::function<void(std::string_view tab)> openSettings = {};
    // A page's own bar along its bottom (the photos page's delete bar): while
    // it shows, the assistant's card stands above it instead of over its
    // buttons (the pill has its own strip under the page). An overlay over
    // the whole page (the photo preview) hides the corner while it shows.
    // Set by the main window; without one it does nothing.
    std::function<void(QWidget* bar)> keepCornerClear = [](QWidget*) {};
};

}  // namespace kelvo::app
