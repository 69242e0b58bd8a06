/*
 * Gives a page its badge by looking up the function registered for it and running it on the model;
 * unregistered pages get none.
 */
#include "KelvoMacApp/shell/sidebar_badges.h"

namespace kelvo::app {

std::optional<std::string> countBadge(std::size_t count) {
    if (count == 0) return std::nullopt;
    return std::to_string(count);
}

std::optional<std::string> sidebarBadge(AppModel& model, const Registry& registry, Page page) {
    const BadgeFunction* registered = registry.badge(page);
    return registered ? (*registered)(model) : std::nullopt;
}

}  // namespace kelvo::app
