#include "KelvoMacApp/shell/sidebar_badges.h"

#include <algorithm>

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
    case Page::history: {
        // Batches with nothing left to put back are done with.
        const auto& history = model.runner().history();
        return countBadge(std::size_t(std::count_if(history.begin(), history.end(),
                                                    [](const auto& batch) { return batch.restorable > 0; })));
    }
    default: return std::nullopt;
    }
}

}  // namespace kelvo::app
