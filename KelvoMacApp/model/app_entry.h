#pragma once
// One row of the uninstaller's app list: the app, when it was last used
// (recorded, or estimated from its files) and its signing team.

#include <chrono>
#include <optional>
#include <string>

#include "KelvoMacCore/installed_app.h"

namespace kelvo::app {

struct AppEntry {
    InstalledApp app;  // its own teamID stays empty; the signing team is below
    std::optional<std::chrono::system_clock::time_point> lastOpened;
    // True when `lastOpened` is not a recorded last use but the newest change
    // of the app's own files (or the file's last access for an AppImage), and
    // so may be absent.
    bool lastOpenedEstimated = false;
    std::optional<std::string> teamID;

    const std::string& id() const { return app.path; }
    bool operator==(const AppEntry&) const = default;
};

}  // namespace kelvo::app
