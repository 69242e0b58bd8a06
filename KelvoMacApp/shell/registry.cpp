/*
 * Stores what the subsystems register and answers the shell's lookups by page. Rows are kept
 * sorted as they are inserted, so the sidebar can read them as they stand. Views and inspectors
 * are held in two steps: a page maps to a number, and the number is an index into a list of
 * factories that only grows, so a number once given stays valid.
 */
#include "KelvoMacApp/shell/registry.h"

#include <algorithm>
#include <tuple>

namespace kelvo::app {

void Registry::registerPage(PageEntry entry) {
    // Removing the old row first keeps one row per page, even when the new one has another section
    // or position.
    std::erase_if(entries_, [&](const PageEntry& each) { return each.page == entry.page; });
    auto place = [](const PageEntry& each) { return std::tuple(each.section, each.position); };
    // The new row goes behind rows of equal place, so ties keep the order of registration.
    auto after = std::upper_bound(entries_.begin(), entries_.end(), entry,
                                  [&](const PageEntry& a, const PageEntry& b) { return place(a) < place(b); });
    entries_.insert(after, entry);
}

// The pointer leads into the vector, so a later registerPage can leave it dangling.
const PageEntry* Registry::entry(Page page) const {
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const PageEntry& each) { return each.page == page; });
    return found == entries_.end() ? nullptr : &*found;
}

std::string_view Registry::title(Page page) const {
    const PageEntry* found = entry(page);
    return found ? found->title : std::string_view{};
}

void Registry::registerPageView(std::vector<Page> pages, ViewFactory make) {
    int number = int(pageFactories_.size());
    pageFactories_.push_back(std::move(make));
    for (Page page : pages) pages_[page] = number;
}

void Registry::registerInspector(std::vector<Page> pages, ViewFactory make) {
    int number = int(inspectorFactories_.size());
    inspectorFactories_.push_back(std::move(make));
    for (Page page : pages) inspectors_[page] = number;
}

void Registry::registerBadge(Page page, BadgeFunction badge) { badges_[page] = std::move(badge); }

void Registry::registerSettingsTab(std::string title, ViewFactory make) {
    settingsTabs_.push_back({.title = std::move(title), .make = std::move(make)});
}

std::optional<std::pair<int, ViewFactory>> Registry::page(Page page) const {
    auto found = pages_.find(page);
    if (found == pages_.end()) return std::nullopt;
    return std::pair{found->second, pageFactories_[std::size_t(found->second)]};
}

std::optional<std::pair<int, ViewFactory>> Registry::inspector(Page page) const {
    auto found = inspectors_.find(page);
    if (found == inspectors_.end()) return std::nullopt;
    return std::pair{found->second, inspectorFactories_[std::size_t(found->second)]};
}

const BadgeFunction* Registry::badge(Page page) const {
    auto found = badges_.find(page);
    return found == badges_.end() ? nullptr : &found->second;
}

}  // namespace kelvo::app
