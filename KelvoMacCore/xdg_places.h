#pragma once
// The person's XDG base folders, where Linux apps keep their data, settings
// and caches (the counterparts of the Library's Application Support,
// Preferences and Caches), and the folders searched for desktop entries.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "KelvoMacCore/leftover_kind.h"

namespace kelvo::app_leftovers {

struct XdgPlaces {
    std::string dataHome;               // $XDG_DATA_HOME, else ~/.local/share
    std::string configHome;             // $XDG_CONFIG_HOME, else ~/.config
    std::string cacheHome;              // $XDG_CACHE_HOME, else ~/.cache
    std::vector<std::string> dataDirs;  // $XDG_DATA_DIRS, else /usr/local/share and /usr/share

    // The defaults below `home`, whatever the environment says.
    static XdgPlaces under(std::string_view home);
    // The environment's values; an unset, empty or relative one gives way to
    // the default below `home`.
    static XdgPlaces fromEnvironment(std::string_view home);

    bool operator==(const XdgPlaces&) const = default;
};

// The three home folders an app keeps its files in, with the kind of
// leftover each holds: data as application data, config as preferences,
// cache as caches.
std::array<std::pair<std::string, LeftoverKind>, 3> xdgFolders(const XdgPlaces& places);

}  // namespace kelvo::app_leftovers
