#pragma once
// Finds what an app left in the user's Library besides its bundle: data,
// caches, preferences, saved state, containers, web data, logs, login items
// and scripts. Only reads; deletes nothing, fails on nothing.
//
// Matches are exact paths built from the bundle identifier, dotted-prefix
// matches on it in five folders, the signing team for shared containers, and
// the app's name in three folders when the name is specific enough.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "KelvoMacCore/installed_app.h"
#include "KelvoMacCore/leftover.h"
#include "KelvoMacCore/xdg_places.h"

namespace kelvo::app_leftovers {

// The 32 everyday lower-case words an app name must not be to be searched for
// by name ("notes", "mail", ...). Built once, thread-safely, on first use.
const std::unordered_set<std::string>& genericNames();

// The leftovers of `app` under `home` + "/Library", sorted by kind raw value,
// then path. `skip` names locked locations (equal to an entry or below one):
// the containers, cookies and group-containers folders are not opened when
// locked. Each path is listed once, with the kind it was first found as.
// An identifier that cannot name a single entry (empty, ".", holding "/" or
// "..") finds nothing; the app's name and team are still searched.
//
// After the Library, the XDG folders: $XDG_DATA_HOME/<key> as application
// data, $XDG_CONFIG_HOME/<key> as preferences and $XDG_CACHE_HOME/<key> as
// caches, for the bundle identifier and the specific-enough name.
std::vector<Leftover> leftovers(const InstalledApp& app, std::string_view home, const std::vector<std::string>& skip,
                                const XdgPlaces& places);
// The XDG folders at their defaults below `home`.
std::vector<Leftover> leftovers(const InstalledApp& app, std::string_view home, const std::vector<std::string>& skip);

}  // namespace kelvo::app_leftovers
