/*
 * Looks up an area's display texts by enum position, and converts between areas and raw names
 * through the table in the header.
 */
#include "KelvoSecurity/area.h"

namespace kelvo::security {

namespace {

struct AreaTexts {
    std::string_view title, symbol;
};

// In the order of the enum.
constexpr std::array<AreaTexts, 6> kTexts = {{
    {"Mac settings", "gearshape"},
    {"Runs at login", "power"},
    {"Apps", "app.badge.checkmark"},
    {"Browser extensions", "puzzlepiece.extension"},
    {"Privacy permissions", "hand.raised"},
    {"Configuration profiles", "doc.badge.gearshape"},
}};

// The enum value is the index, so Area::apps (2) reads the third row. Adding or moving an area
// means changing kTexts in the same place.
const AreaTexts& texts(Area area) { return kTexts[static_cast<std::size_t>(area)]; }

}  // namespace

std::string_view rawValue(Area area) { return enumName(kAreaNames, area); }
std::string_view title(Area area) { return texts(area).title; }
std::string_view symbol(Area area) { return texts(area).symbol; }

std::optional<Area> areaFromRaw(std::string_view raw) { return enumFromName(kAreaNames, raw); }

}  // namespace kelvo::security
