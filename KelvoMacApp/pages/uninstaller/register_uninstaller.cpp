/*
 * Registers the page, inspector and badge for Page::apps, each as a function that gets its context
 * or model when called.
 */
#include "KelvoMacApp/pages/uninstaller/register_uninstaller.h"

#include "KelvoMacApp/pages/uninstaller/uninstall_inspector.h"
#include "KelvoMacApp/pages/uninstaller/uninstaller_page.h"
#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

void registerUninstallerViews(Registry& registry) {
    registry.registerPageView({Page::apps},
                              [](AppContext& context, QWidget* parent) { return new UninstallerPage(context, parent); });
    registry.registerInspector({Page::apps}, [](AppContext& context, QWidget* parent) {
        return new UninstallInspector(context, parent);
    });
    registry.registerBadge(Page::apps, [](AppModel& model) -> std::optional<std::string> {
        const std::size_t count = model.uninstall().installedApps().size();
        // No value, as opposed to "0", stands for an empty list. The count is read from the model
        // on each call, so none is stored here.
        if (count == 0) return std::nullopt;
        return std::to_string(count);
    });
}

}  // namespace kelvo::app
