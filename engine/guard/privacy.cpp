/*
 * Turns a home folder into the absolute paths of the folders that scans receive as locked, by
 * joining it with each entry of a fixed list. The code doesn't ask whether a folder exists, so one
 * that is missing is listed too.
 */
#include "engine/guard/privacy.h"

#include <array>

#include "engine/base/path_components.h"

namespace kelvo::privacy {

namespace {

// The count must change with the list: more entries than it says fail to compile, while fewer
// leave empty ones at the end, which would be joined to the home folder as well.
constexpr std::array<std::string_view, 34> kLocked = {
    "Desktop",
    "Documents",
    "Downloads",
    "Library/Containers",
    "Library/Group Containers",
    "Library/Mail",
    "Library/Messages",
    "Library/Safari",
    "Library/Mobile Documents",
    "Library/CloudStorage",
    "Library/Application Support/MobileSync",
    "Library/Application Support/AddressBook",
    "Library/Application Support/CallHistoryDB",
    "Library/Application Support/com.apple.TCC",
    "Library/Calendars",
    "Library/Reminders",
    "Library/HomeKit",
    "Library/Suggestions",
    "Library/Biome",
    "Library/Metadata/CoreSpotlight",
    "Library/Cookies",
    "Library/IdentityServices",
    "Library/Accounts",
    "Library/PersonalizationPortrait",
    "Library/Sharing",
    "Library/Shortcuts",
    "Library/Autosave Information",
    "Library/Daemon Containers",
    "Library/DuetExpertCenter",
    "Library/Trial",
    "Library/StatusKit",
    "Library/Assistant",
    "Library/ContainerManager",
    ".Trash",
};

}  // namespace

std::vector<std::string> locked_locations(std::string_view home) {
    std::vector<std::string> out;
    out.reserve(kLocked.size());
    for (std::string_view relative : kLocked) out.push_back(path::join(home, relative));
    return out;
}

}  // namespace kelvo::privacy
