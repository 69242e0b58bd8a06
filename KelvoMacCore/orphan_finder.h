#pragma once
// Finds support files of apps that are gone: items in four folders of the
// user's Library named by a reverse-domain identifier that belongs to nothing
// installed. An identifier counts only when it is well-formed, starts with a
// common first component and has no link to an installed identifier, an
// installed vendor, a tool ecosystem, a command-line tool, or a word taken
// from installed identifiers and app names. Only reads; fails on nothing.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "KelvoMacCore/leftover.h"
#include "KelvoMacCore/xdg_places.h"

namespace kelvo::app_leftovers {

// The support files of removed apps in "Preferences" (".plist" files), "Saved
// Application State" (".savedState"), "Application Support" and "WebKit"
// under `home` + "/Library", each with the identifier from its name (as
// written) as owner. `installed` holds the lower-case identifiers of
// everything installed, `appNames` the installed apps' names. Locked folders
// (see `skip`) are not opened. Sorted by owner, case-insensitively in the
// user's locale; equal owners keep folder order, then listing order.
//
// Then the entries of the XDG data, config and cache folders (as application
// data, preferences and caches) named by such an identifier, by the same
// rules; the whole list is sorted together.
std::vector<Leftover> orphans(const std::set<std::string>& installed, const std::vector<std::string>& appNames,
                              std::string_view home, const std::vector<std::string>& skip, const XdgPlaces& places);
// The XDG folders at their defaults below `home`.
std::vector<Leftover> orphans(const std::set<std::string>& installed, const std::vector<std::string>& appNames,
                              std::string_view home, const std::vector<std::string>& skip);

// Lower-case words that tie a name to something installed: every piece after
// the first of an installed identifier with at least 5 characters, and every
// app name of at least 5 characters once reduced to its lower-cased letters
// and numbers.
std::set<std::string> relatedWords(const std::set<std::string>& installed, const std::vector<std::string>& appNames);

// The first two pieces of the lower-cased identifier joined by ".":
// com.example.tool gives com.example; none with fewer than two pieces.
std::optional<std::string> vendor(std::string_view identifier);

// Whether `identifier` names a removed app's files, judged against the
// installed identifiers, their vendors and the related words.
bool isOrphan(std::string_view identifier, const std::set<std::string>& installed,
              const std::set<std::string>& vendors, const std::set<std::string>& related);

}  // namespace kelvo::app_leftovers
