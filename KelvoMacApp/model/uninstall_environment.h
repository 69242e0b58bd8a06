#pragma once
// What the uninstaller needs from outside the model: the app folders, the XDG
// places, the signature judge, where the last use comes from, this app's own
// bundle, and the desktop's running apps, alerts and timers. The composition
// root fills it in; tests use fakes. Without running apps, alerts or timers
// no app is ever found running.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KelvoMacCore/last_used_source.h"
#include "KelvoMacCore/xdg_places.h"
#include "KelvoSecurity/code_signature.h"
#include "platform/desktop/alerts.h"
#include "platform/desktop/running_apps.h"
#include "platform/desktop/timers.h"

namespace kelvo::app {

struct UninstallEnvironment {
    std::vector<std::string> appFolders;  // "/opt", then ~/Applications
    app_leftovers::XdgPlaces places;
    // Judges a bundle by its main executable; none: every app is offered.
    std::shared_ptr<const security::CodeSignature> signatures;
    LastUsedSource lastUsed = metadataLastUsed;
    std::string ownBundlePath;
    std::optional<std::string> ownBundleID;
    platform::RunningApps* running = nullptr;
    platform::Alerts* alerts = nullptr;
    platform::Timers* timers = nullptr;
};

}  // namespace kelvo::app
