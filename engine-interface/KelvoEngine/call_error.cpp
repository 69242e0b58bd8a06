/*
 * Reads the text from whichever alternative the variant holds; past the first test, BridgeError
 * remains.
 */
#include "engine-interface/KelvoEngine/call_error.h"

namespace kelvo::client {

std::string message_of(const CallError& error) {
    if (const auto* engine = std::get_if<KelvoError>(&error)) return engine->message;
    return std::get<BridgeError>(error).description();
}

}  // namespace kelvo::client
