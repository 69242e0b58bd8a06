/*
 * Turns the status of a finished engine call into a result or a failure, and moves bytes into and
 * out of engine buffers. call_engine passes each status to status_failure, and callers with no
 * error path send the outcome through or_stop, which ends the process on failure. Making and
 * freeing buffers are engine calls too, so they go through call_engine with a status of their own.
 */
#include "engine-interface/KelvoEngine/engine_call.h"

#include <climits>
#include <string>

#include "engine-interface/KelvoEngine/fatal_stop.h"
#include "engine-interface/KelvoEngine/value_reader.h"

namespace kelvo::client {

std::string_view bytes_of(const CallBuffer& buffer) {
    if (buffer.len == 0) return {};
    return {reinterpret_cast<const char*>(buffer.data), static_cast<std::size_t>(buffer.len)};
}

std::optional<CallError> status_failure(CallStatus& status, ErrorPath path) {
    switch (status.code) {
        case 0: return std::nullopt;
        case 1: {
            // The caller has no error type to decode into, so the buffer goes back unread.
            if (path == ErrorPath::none) {
                give_back(status.error_buf);
                return BridgeError::of(BridgeError::Case::unexpectedCallError);
            }
            auto error = lift<KelvoError>(status.error_buf);
            if (!error) return error.error();
            return *error;
        }
        case 2: {
            // The text is copied first because the view from bytes_of dies with the buffer.
            std::string text(bytes_of(status.error_buf));
            give_back(status.error_buf);
            return BridgeError::enginePanic(text.empty() ? std::string(kEmptyPanicText) : std::move(text));
        }
        case 3: fatal_stop("Cancellation not supported yet");
        default: return BridgeError::of(BridgeError::Case::unexpectedStatusCode);
    }
}

void or_stop(EngineResult<void> result) {
    if (!result) stop_on(result.error());
}

void stop_on(const CallError& error) {
    if (const auto* bridge = std::get_if<BridgeError>(&error)) {
        fatal_stop("an engine operation without an error path failed at the boundary: " + case_name(bridge->kind) +
                   ": " + bridge->description());
    }
    fatal_stop("an engine operation without an error path failed: " + std::get<KelvoError>(error).message);
}

CallBuffer bytes_buffer(std::string_view bytes) {
    // The length crosses as a signed 32-bit number: 2,147,483,647 bytes pass, one more stops here
    // before the cast could change the value.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        fatal_stop("a value of " + std::to_string(bytes.size()) + " bytes cannot cross the engine boundary");
    }
    const ByteView view{static_cast<std::int32_t>(bytes.size()), reinterpret_cast<const std::uint8_t*>(bytes.data())};
    return or_stop(
        call_engine(ErrorPath::none, [&](CallStatus* status) { return kelvo_ffi_buffer_from_bytes(view, status); }));
}

void give_back(CallBuffer buffer) {
    or_stop(call_engine(ErrorPath::none, [&](CallStatus* status) { kelvo_ffi_buffer_free(buffer, status); }));
}

}  // namespace kelvo::client
