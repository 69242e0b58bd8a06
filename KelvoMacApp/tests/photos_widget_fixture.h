#pragma once
// The photos views on fakes: the photos fixture with a theme, a recording
// workspace and alerts, a registry, and the model, thumbnails and context
// `build` makes. A test adds its photos before it builds.

#include <memory>

#include "KelvoMacApp/pages/photos/photo_thumbnails.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/tests/photos_fixture.h"
#include "KelvoMacApp/tests/view_parts.h"
#include "platform/desktop/fakes/recording_alerts.h"

namespace kelvo::app::testing {

struct PhotosWidgetFixture : ViewParts<PhotosFixture> {
    platform::RecordingAlerts alerts;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<PhotoThumbnails> thumbnails;

    PhotosWidgetFixture() { installAccessibility(); }

    AppContext& build() {
        model = makePhotos();
        thumbnails = std::make_unique<PhotoThumbnails>(library, model->pool(), 2.0);
        return holdContext(*model, alerts);
    }
};

}  // namespace kelvo::app::testing
