#pragma once
// What the app model is given by the composition root: preferences, the
// clock, the system probes, how to open the engine, the home folder and the
// data folder. Everything referenced outlives the model.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "KelvoMacApp/model/photos_environment.h"
#include "KelvoMacApp/model/sidekick/sidekick_environment.h"
#include "KelvoMacApp/model/system_probes.h"
#include "KelvoMacApp/model/host_lookup.h"
#include "KelvoSecurity/security_environment.h"
#include "KelvoSecurity/security_scanner.h"
#include "KelvoMacApp/model/uninstall_environment.h"
#include "KelvoMacApp/model/malware_environment.h"
#include "engine-interface/KelvoEngine/call_error.h"
#include "engine-interface/KelvoEngine/kelvo_engine_protocol.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/defaults.h"
#include "platform/desktop/timers.h"

namespace kelvo::app {

// Runs one whole security check (blocking; the model calls it on its pool).
using SecurityScan = std::function<security::SecurityReport(
    const security::SecurityEnvironment&, security::FullDiskAccess, const std::function<void(security::Area)>&)>;

using EngineOpener = std::function<client::EngineResult<std::shared_ptr<client::KelvoEngineProtocol>>(
    const std::string& home, const std::string& dataDir)>;

struct AppEnvironment {
    platform::Defaults& defaults;
    const platform::Clock& clock;
    SystemProbes& probes;
    EngineOpener openEngine;
    std::string home;
    std::optional<std::string> dataDir;  // none when no data folder can be named
    security::SecurityEnvironment security{};  // what the security check reads of this machine
    SecurityScan runSecurityScan = security::SecurityScanner::run;
    UninstallEnvironment uninstall{};
    PhotosEnvironment photos{};
    MalwareEnvironment malware{};
    HostLookup lookUpHost = reverseLookup;  // the network page's host names
    platform::Timers* timers = nullptr;     // paces waits; none: the Qt event loop
    SidekickEnvironment sidekick{};  // the assistant's keys, on-device model, transport and folders
};

}  // namespace kelvo::app
