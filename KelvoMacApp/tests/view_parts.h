#pragma once
// What a view is built with beside its model, over any model fixture `Base`
// that has preferences (`defaults`) and a clock: a theme on those
// preferences, a recording workspace, a registry and the context holding
// them with the model.

#include <memory>

#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/registry.h"
#include "platform/desktop/fakes/fixed_appearance.h"
#include "platform/desktop/fakes/recording_workspace.h"

namespace kelvo::app::testing {

template <class Base>
struct ViewParts : Base {
    platform::FixedAppearance desktop;
    std::unique_ptr<ThemeStore> theme = std::make_unique<ThemeStore>(this->defaults);
    std::unique_ptr<ThemeSettings> themeSettings = std::make_unique<ThemeSettings>(this->defaults, *theme, desktop);
    platform::RecordingWorkspace workspace;
    Registry registry;
    std::unique_ptr<AppContext> context;

    // Makes `context` of `model`, `alerts` and the parts above.
    AppContext& holdContext(AppModel& model, platform::Alerts& alerts) {
        context = std::make_unique<AppContext>(
            AppContext{model, *theme, *themeSettings, workspace, alerts, this->clock, registry});
        return *context;
    }
};

}  // namespace kelvo::app::testing
