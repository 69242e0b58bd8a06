#pragma once
// What the app model is given by the composition root: preferences, the
// clock, the system probes, how to open the engine, the home folder and the
// data folder. Everything referenced outlives the model.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "KelvoMacApp/model/photos_environment.h"
#include "KelvoMacApp/model/system_probes.h"
#include "engine-interface/KelvoEngine/call_error.h"
#include "engine-interface/KelvoEngine/kelvo_engine_protocol.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/defaults.h"

namespace kelvo::app {

using EngineOpener = std::function<client::EngineResult<std::shared_ptr<client::KelvoEngineProtocol>>(
    const std::string& home, const std::string& dataDir)>;

struct AppEnvironment {
    platform::Defaults& defaults;
    const platform::Clock& clock;
    SystemProbes& probes;
    EngineOpener openEngine;
    std::string home;
    std::optional<std::string> dataDir;  // none when no data folder can be named
    PhotosEnvironment photos{};
};

}  // namespace kelvo::app
