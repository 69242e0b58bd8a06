#pragma once
// When an app was last used: the recorded last use where the platform keeps
// one, or else an estimate from the modification dates of the app's files in
// the user's Library. Both only read and never fail.

#include <optional>
#include <string>
#include <string_view>

#include "KelvoMacCore/file_system.h"
#include "KelvoMacCore/last_used_source.h"
#include "KelvoMacCore/xdg_places.h"

namespace kelvo::app_leftovers {

// The last-used date of the app bundle at `appPath` from `source`.
std::optional<maccore::Date> lastOpened(const std::string& appPath, const LastUsedSource& source = metadataLastUsed);

// The latest modification date among the app's preferences file, saved
// window state, caches, web storage and application data under
// `home` + "/Library" and its folders named by the identifier in the XDG data,
// config and cache folders. None without an identifier, with one that cannot
// name a single entry (empty, ".", holding "/" or ".."), or when none of
// those exists.
std::optional<maccore::Date> lastActivity(const std::optional<std::string>& bundleID, std::string_view home,
                                          const XdgPlaces& places);
// The XDG folders at their defaults below `home`.
std::optional<maccore::Date> lastActivity(const std::optional<std::string>& bundleID, std::string_view home);

}  // namespace kelvo::app_leftovers
