#pragma once
// The names of the folders in a user's Library, and the endings of the file
// names in them, that the app finders look at: one spelling for every finder.
// Character arrays, so that they join onto std::string paths with "+".

namespace kelvo::maccore::library_layout {

// Below the home folder.
inline constexpr char kLibrary[] = "Library";

// Below the Library folder.
inline constexpr char kPreferences[] = "Preferences";
inline constexpr char kPreferencesByHost[] = "Preferences/ByHost";
inline constexpr char kSavedApplicationState[] = "Saved Application State";
inline constexpr char kCaches[] = "Caches";
inline constexpr char kHTTPStorages[] = "HTTPStorages";
inline constexpr char kApplicationSupport[] = "Application Support";
inline constexpr char kApplicationScripts[] = "Application Scripts";
inline constexpr char kWebKit[] = "WebKit";
inline constexpr char kCookies[] = "Cookies";
inline constexpr char kContainers[] = "Containers";
inline constexpr char kGroupContainers[] = "Group Containers";
inline constexpr char kLaunchAgents[] = "LaunchAgents";
inline constexpr char kLogs[] = "Logs";

// Endings of the names of an app's files in those folders.
inline constexpr char kPlistEnding[] = ".plist";
inline constexpr char kSavedStateEnding[] = ".savedState";
inline constexpr char kCookiesEnding[] = ".binarycookies";

}  // namespace kelvo::maccore::library_layout
