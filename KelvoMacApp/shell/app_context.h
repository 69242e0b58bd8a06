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
};

}  // namespace kelvo::app
