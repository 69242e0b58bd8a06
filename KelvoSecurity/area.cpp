#include "KelvoSecurity/area.h"

namespace kelvo::security {

namespace {

struct AreaTexts {
    std::string_view raw, title, symbol;
};

constexpr std::array<AreaTexts, 6> kTexts = {{
    {"settings", "Mac settings", "gearshape"},
    {"loginItems", "Runs at login", "power"},
    {"apps", "Apps", "app.badge.checkmark"},
    {"extensions", "Browser extensions", "puzzlepiece.extension"},
    {"privacy", "Privacy permissions", "hand.raised"},
    {"profiles", "Configuration profiles", "doc.badge.gearshape"},
}};

const AreaTexts& texts(Area area) { return kTexts[static_cast<std::size_t>(area)]; }

}  // namespace

std::string_view rawValue(Area area) { return texts(area).raw; }
std::string_view title(Area area) { return texts(area).title; }
std::string_view symbol(Area area) { return texts(area).symbol; }

std::optional<Area> areaFromRaw(std::string_view raw) {
    for (Area area : kAllAreas)
        if (texts(area).raw == raw) return area;
    return std::nullopt;
}

}  // namespace kelvo::security
