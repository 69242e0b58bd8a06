#pragma once
// The uninstaller's view of this machine, for the composition root. Kept out
// of Qt code: the package provenance check brings oneTBB headers, which
// clash with Qt's keywords.

#include <string>

#include "KelvoMacApp/model/uninstall_environment.h"

namespace kelvo::app {

// The two app folders ("/opt", ~/Applications), the XDG places from the
// environment, package provenance for signatures, this app's own bundle,
// and the desktop's running apps, alerts and timers.
UninstallEnvironment uninstallEnvironment(const std::string& home, platform::RunningApps& running,
                                          platform::Alerts& alerts, platform::Timers& timers);

}  // namespace kelvo::app
