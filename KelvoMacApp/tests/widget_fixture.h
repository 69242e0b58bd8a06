#pragma once
// Everything a view needs, on fakes: the model fixture, a theme on memory
// preferences, a recording workspace and alerts, and a registry holding every
// page's row and the Overview's view.

#include <memory>

#include "KelvoMacApp/app/register_pages.h"
#include "KelvoMacApp/pages/overview/register_overview.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/model_fixture.h"
#include "platform/desktop/fakes/fixed_appearance.h"
#include "platform/desktop/fakes/recording_alerts.h"
#include "platform/desktop/fakes/recording_workspace.h"

namespace kelvo::app::testing {

struct WidgetFixture : ModelFixture {
    platform::FixedAppearance desktop;
    std::unique_ptr<ThemeStore> theme = std::make_unique<ThemeStore>(defaults);
    std::unique_ptr<ThemeSettings> themeSettings = std::make_unique<ThemeSettings>(defaults, *theme, desktop);
    platform::RecordingWorkspace workspace;
    platform::RecordingAlerts alerts;
    Registry registry;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<AppContext> context;

    AppContext& build() {
        installAccessibility();
        registerPages(registry);
        registerOverviewViews(registry);
        model = make();
        context = std::make_unique<AppContext>(
            AppContext{*model, *theme, *themeSettings, workspace, alerts, clock, registry});
        return *context;
    }

    // Scripts the engine's junk and runs a scan of it to its end.
    void scanJunk(std::vector<client::JunkCategory> categories) {
        engine->junk.categories = std::move(categories);
        model->cleanup().scanCleanup();
        waitUntil([&] { return model->cleanup().cleanupState().isDone(); });
        drainEvents();
    }

    // Scripts the engine's history and reads it.
    void loadHistory(std::vector<client::HistoryBatch> batches) {
        engine->batches = std::move(batches);
        model->runner().loadHistory();
        model->pool().waitForDone();
        drainEvents();
    }
};

}  // namespace kelvo::app::testing
