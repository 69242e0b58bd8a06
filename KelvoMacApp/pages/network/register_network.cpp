#include "KelvoMacApp/pages/network/register_network.h"

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/pages/network/network_texts.h"

namespace kelvo::app {

void registerNetworkViews(Registry& registry) {
    registry.registerBadge(Page::network, [](AppModel& model) { return networkBadge(model.security().networkApps()); });
}

}  // namespace kelvo::app
