/*
 * Hands the registry factories that build the network views on demand, and a function that
 * computes the badge from the security model.
 */
#include "KelvoMacApp/pages/network/register_network.h"

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/pages/network/network_inspector.h"
#include "KelvoMacApp/pages/network/network_page.h"
#include "KelvoMacApp/pages/network/network_texts.h"

namespace kelvo::app {

void registerNetworkViews(Registry& registry, platform::Timers& timers) {
    // The factory keeps a reference to `timers`, so that object must outlive the registration.
    registry.registerPageView({Page::network}, [&timers](AppContext& context, QWidget* parent) {
        return new NetworkPage(context, timers, parent);
    });
    registry.registerInspector({Page::network}, [](AppContext& context, QWidget* parent) {
        return new NetworkInspector(context, parent);
    });
    registry.registerBadge(Page::network, [](AppModel& model) { return networkBadge(model.security().networkApps()); });
}

}  // namespace kelvo::app
