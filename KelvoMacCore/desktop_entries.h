#pragma once
// The desktop entries of installed programs: what the distribution's
// packages and the person's own launchers register. Their identifiers and
// names count as installed when leftovers of removed apps are judged, so a
// packaged program's folders are never taken for an orphan. Only reads.

#include <optional>
#include <string>
#include <vector>

#include "KelvoMacCore/xdg_places.h"

namespace kelvo::app_leftovers {

struct DesktopEntry {
    std::string id;                   // the file name without ".desktop", lower-cased
    std::optional<std::string> name;  // "Name=" of its "[Desktop Entry]" group

    bool operator==(const DesktopEntry&) const = default;
};

// The ".desktop" files directly in $XDG_DATA_HOME/applications, then in each
// data folder's "applications", in that order; unreadable folders and files
// give nothing, or an entry without a name.
std::vector<DesktopEntry> desktopEntries(const XdgPlaces& places);

}  // namespace kelvo::app_leftovers
