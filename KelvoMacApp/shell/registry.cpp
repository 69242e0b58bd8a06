#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

void Registry::registerPage(std::vector<Page> pages, ViewFactory make) {
    int number = int(pageFactories_.size());
    pageFactories_.push_back(std::move(make));
    for (Page page : pages) pages_[page] = number;
}

void Registry::registerInspector(InspectorSubject subject, ViewFactory make) { inspectors_[subject] = std::move(make); }

void Registry::registerBadge(Page page, BadgeFunction badge) { badges_[page] = std::move(badge); }

void Registry::registerSettingsTab(std::string title, ViewFactory make) {
    settingsTabs_.push_back({std::move(title), std::move(make)});
}

std::optional<std::pair<int, ViewFactory>> Registry::page(Page page) const {
    auto found = pages_.find(page);
    if (found == pages_.end()) return std::nullopt;
    return std::pair{found->second, pageFactories_[std::size_t(found->second)]};
}

const ViewFactory* Registry::inspector(InspectorSubject subject) const {
    auto found = inspectors_.find(subject);
    return found == inspectors_.end() ? nullptr : &found->second;
}

const BadgeFunction* Registry::badge(Page page) const {
    auto found = badges_.find(page);
    return found == badges_.end() ? nullptr : &found->second;
}

}  // namespace kelvo::app
