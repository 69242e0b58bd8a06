#pragma once
// What an operation with an error path answers: its value, or the engine's
// failure (KelvoError) or a failure of the boundary (BridgeError).

#include <expected>
#include <string>
#include <variant>

#include "engine-interface/KelvoEngine/bridge_error.h"
#include "engine-interface/KelvoEngine/kelvo_error.h"

namespace kelvo::client {

using CallError = std::variant<KelvoError, BridgeError>;

template <typename T>
using EngineResult = std::expected<T, CallError>;

// The text a person is shown: a KelvoError's message, a BridgeError's
// description.
std::string message_of(const CallError& error);

}  // namespace kelvo::client
