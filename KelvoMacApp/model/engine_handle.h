#pragma once
// The engine session as a store holds it: given to each store when the model
// builds it, so no store reaches the engine through the model. Null when the
// engine failed to open; called only on the model's pool.

#include <memory>

#include "engine-interface/KelvoEngine/kelvo_engine_protocol.h"

namespace kelvo::app {

using EngineHandle = std::shared_ptr<client::KelvoEngineProtocol>;

}  // namespace kelvo::app
