#include "KelvoMacApp/shell/sidebar_badges.h"

#include "KelvoMacCore/format.h"

namespace kelvo::app {

std::optional<std::string> countBadge(std::size_t count) {
    if (count == 0) return std::nullopt;
    return std::to_string(count);
}

namespace {
std::optional<std::string> junkBadge(AppModel& model, Page page) {
    std::uint64_t sum = 0;
    for (const auto& category : model.cleanup().categoriesIn(page))
        if (category.action == client::CategoryAction::moveToTrash) sum += category.bytes;
    if (sum == 0) return std::nullopt;
    return format::bytes(sum);
}
}  // namespace

std::optional<std::string> sidebarBadge(AppModel& model, const Registry& registry, Page page) {
    if (const BadgeFunction* registered = registry.badge(page)) return (*registered)(model);
    switch (page) {
    case Page::system:
    case Page::developer: return junkBadge(model, page);
    case Page::largeFiles: return countBadge(model.storageMap().largestFiles().size());
    case Page::history: return countBadge(model.runner().history().size());
    default: return std::nullopt;
    }
}

}  // namespace kelvo::app
