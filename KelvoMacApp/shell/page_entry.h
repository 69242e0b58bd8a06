#pragma once
// A page's row in the sidebar, as the composition root registers it: the
// sidebar, the Go menu, the command palette, Ctrl+1...9, the window title and
// the placeholder page all read it.

#include <string_view>

#include "KelvoMacApp/model/page.h"

namespace kelvo::app {

// The sidebar's sections, top to bottom. `top` has no header; `bottom` is set
// apart by a gap, without a header.
enum class SidebarSection { top, clean, explore, protect, bottom };

struct PageEntry {
    Page page = Page::overview;
    std::string_view title;
    // The symbol set name of the page's icon.
    std::string_view symbol;
    SidebarSection section = SidebarSection::top;
    // The row's place within its section, first = 0.
    int position = 0;
};

}  // namespace kelvo::app
