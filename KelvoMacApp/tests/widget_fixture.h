#pragma once
// Everything a view needs, on fakes: the model fixture, a theme on memory
// preferences, a recording workspace and alerts, and a registry holding every
// page's row and the Overview's view.

#include <memory>

#include "KelvoMacApp/app/register_pages.h"
#include "KelvoMacApp/pages/overview/register_overview.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/model_fixture.h"
#include "KelvoMacApp/tests/view_parts.h"
#include "platform/desktop/fakes/recording_alerts.h"

namespace kelvo::app::testing {

struct WidgetFixture : ViewParts<ModelFixture> {
    platform::RecordingAlerts alerts;
    std::unique_ptr<AppModel> model;

    AppContext& build() {
        installAccessibility();
        registerPages(registry);
        registerOverviewViews(registry);
        model = make();
        return holdContext(*model, alerts);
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
