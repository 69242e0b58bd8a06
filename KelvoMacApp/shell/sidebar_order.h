#pragma once
// The eleven pages in sidebar order; the Go menu and the command palette
// list pages in this order, and Ctrl+1...9 follow it.

#include <array>

#include "KelvoMacApp/model/page.h"

namespace kelvo::app {

inline constexpr std::array<Page, 11> sidebarOrder{
    Page::overview, Page::sidekick, Page::system,   Page::developer, Page::photos,  Page::apps,
    Page::storage,  Page::largeFiles, Page::security, Page::network, Page::history,
};

}  // namespace kelvo::app
