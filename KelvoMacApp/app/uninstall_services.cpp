/*
 * Gathers what the uninstaller needs to know about this machine into one value. The folders and
 * this app's own identity are worked out during the call, while running apps, alerts and timers
 * are only pointed to, so the caller must keep them alive as long as the environment is in use.
 */
#include "KelvoMacApp/app/uninstall_services.h"

#include "KelvoMacApp/launch/app_folder.h"
#include "KelvoMacCore/info_plist.h"
#include "KelvoMacCore/installed_apps.h"
#include "KelvoSecurity/provenance_signing_backend.h"
#include "platform/desktop/app_folder_bundle.h"

namespace kelvo::app {

UninstallEnvironment uninstallEnvironment(const std::string& home, platform::RunningApps& running,
                                          platform::Alerts& alerts, platform::Timers& timers) {
    UninstallEnvironment environment;
    environment.appFolders = app_leftovers::appFolders(home);
    environment.places = app_leftovers::XdgPlaces::fromEnvironment(home);
    environment.signatures =
        std::make_shared<security::CodeSignature>(std::make_shared<security::ProvenanceSigningBackend>("/var/lib/dpkg"));
    platform::AppFolderBundle bundle;
    environment.ownBundlePath = appFolder(bundle);
    // Needs `ownBundlePath` set first, as the ID is read from the bundle there.
    environment.ownBundleID = maccore::readBundleInfo(environment.ownBundlePath).bundleID;
    environment.running = &running;
    environment.alerts = &alerts;
    environment.timers = &timers;
    return environment;
}

}  // namespace kelvo::app
