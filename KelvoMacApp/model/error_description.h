#pragma once
// The textual description of an engine call's error, as the window's alert
// and an agent's failed plan show it: Failed(message: "...") for the engine's
// own error, the boundary's description otherwise.

#include <sstream>
#include <string>
#include <variant>

#include "engine-interface/KelvoEngine/call_error.h"

namespace kelvo::app {

inline std::string describe(const client::CallError& error) {
    if (const auto* failed = std::get_if<client::KelvoError>(&error)) {
        std::ostringstream text;
        text << *failed;
        return text.str();
    }
    return std::get<client::BridgeError>(error).description();
}

}  // namespace kelvo::app
