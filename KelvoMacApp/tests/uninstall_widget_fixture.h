#pragma once
// The uninstaller's views on fakes: the uninstall fixture with a theme, a
// recording workspace, a registry of every page's row and the uninstaller's
// views, and the context `build` makes with the model.

#include "KelvoMacApp/app/register_pages.h"
#include "KelvoMacApp/pages/uninstaller/register_uninstaller.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/tests/uninstall_fixture.h"
#include "KelvoMacApp/tests/view_parts.h"

namespace kelvo::app::testing {

struct UninstallWidgetFixture : ViewParts<UninstallFixture> {
    AppContext& build() {
        installAccessibility();
        registerPages(registry);
        registerUninstallerViews(registry);
        makeModel();
        return holdContext(*model, alerts);
    }
};

}  // namespace kelvo::app::testing
