#pragma once
// The eleven pages of the main window. The raw value is the case's name; it
// is also what the "KelvoPage" preference holds.

#include <array>
#include <optional>
#include <string_view>

namespace kelvo::app {

enum class Page { overview, system, developer, storage, largeFiles, history, photos, security, apps, network, sidekick };

// Every page, in declaration order.
inline constexpr std::array<Page, 11> allPages{Page::overview, Page::system,   Page::developer, Page::storage,
                                               Page::largeFiles, Page::history, Page::photos,   Page::security,
                                               Page::apps,     Page::network,  Page::sidekick};

std::string_view rawValue(Page page);
// The page of exactly that raw value (case-sensitive); none for any other text.
std::optional<Page> pageFromRaw(std::string_view raw);
std::string_view title(Page page);
// The symbol set name of the page's icon.
std::string_view symbol(Page page);

}  // namespace kelvo::app
