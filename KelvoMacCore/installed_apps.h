#pragma once
// Finding the apps installed on the Mac by reading the application folders
// directly. Everything here only reads; nothing fails: missing or unreadable
// folders and property lists yield fewer results.
//
// The folders are passed in, and `root` prefixes the system's fixed folders,
// so the same code runs on a fixture tree ("" is the real file system).

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "KelvoMacCore/installed_app.h"

namespace kelvo::app_leftovers {

// Where user-visible apps live, in this order: "/opt" (the system's add-on
// software, where the Mac has "/Applications") and `home` + "/Applications".
std::vector<std::string> appFolders(std::string_view home, std::string_view root = {});

// The system's own app folders: "/System/Applications" and
// "/System/Applications/Utilities".
std::vector<std::string> systemAppFolders(std::string_view root = {});

// The ".app" bundles (case-sensitive extension) directly in each folder, one
// level, with name, bundle identifier and version; `teamID` stays empty.
// Sorted by name, case-insensitively in the user's locale; apps whose names
// compare equal keep folder order, then listing order. Nothing is
// de-duplicated: an app reachable through two folders is listed twice.
std::vector<InstalledApp> installedApps(const std::vector<std::string>& folders);

// `installedApps` with names and paths only, no bundle read: for a caller
// that needs the names, or reads each bundle itself (`readBundleInfo`), in
// parallel if it likes.
std::vector<InstalledApp> appBundles(const std::vector<std::string>& folders);

// Fills `app`'s bundle identifier and version from its bundle.
void readBundleInfo(InstalledApp& app);

// The lower-cased bundle identifiers of the apps in `folders` followed by
// `systemFolders`, including helper apps nested in an app's
// "Contents/Library/LoginItems", "Contents/Helpers", "Contents/Frameworks",
// "Contents/Library/Helpers" and "Contents/MacOS", two levels deep.
std::set<std::string> installedBundleIDs(const std::vector<std::string>& folders,
                                         const std::vector<std::string>& systemFolders = systemAppFolders());

}  // namespace kelvo::app_leftovers
