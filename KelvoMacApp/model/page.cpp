/*
 * Holds the fixed texts of the pages in one table, read by page value in one direction and
 * searched by raw name in the other.
 */
#include "KelvoMacApp/model/page.h"

namespace kelvo::app {

namespace {
struct PageInfo {
    std::string_view raw;
    std::string_view title;
    std::string_view symbol;
};

// Rows must follow the numeric order of `Page`, because the value is the index: value 2 reads the
// "developer" row. A row out of place gives pages each other's texts.
constexpr std::array<PageInfo, 11> kPages{{
    {"overview", "Overview", "gauge.with.dots.needle.33percent"},
    {"system", "System junk", "internaldrive"},
    {"developer", "Developer", "hammer"},
    {"storage", "Storage map", "square.grid.3x3.square"},
    {"largeFiles", "Large files", "doc.badge.ellipsis"},
    {"history", "History", "clock.arrow.circlepath"},
    {"photos", "Photos", "photo.on.rectangle"},
    {"security", "Security check", "checkmark.shield"},
    {"apps", "Uninstaller", "xmark.app"},
    {"network", "Network activity", "network"},
    {"sidekick", "Sidekick", "sparkles"},
}};

const PageInfo& info(Page page) { return kPages[static_cast<std::size_t>(page)]; }
}  // namespace

std::string_view rawValue(Page page) { return info(page).raw; }
std::string_view title(Page page) { return info(page).title; }
std::string_view symbol(Page page) { return info(page).symbol; }

// The match is exact, including case: "largeFiles" finds its page, "largefiles" gives none.
std::optional<Page> pageFromRaw(std::string_view raw) {
    for (Page page : allPages)
        if (info(page).raw == raw) return page;
    return std::nullopt;
}

}  // namespace kelvo::app
