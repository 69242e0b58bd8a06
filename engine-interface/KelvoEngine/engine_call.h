#pragma once
// Making one call into the engine: the interface check, a fresh status, and
// the status turned into the call's outcome.
//   0  the raw result is handed on for decoding
//   1  an operation with an error path: the decoded KelvoError (a case other
//      than Failed is unexpectedEnumCase); any other: unexpectedCallError
//   2  enginePanic with the engine's text, or with kEmptyPanicText
//   3  a fatal stop: "Cancellation not supported yet"
//   other codes: unexpectedStatusCode
// Every buffer the engine hands back is given back to it here or by lift().

#include <optional>
#include <string_view>
#include <type_traits>

#include "engine-interface/KelvoEngine/call_error.h"
#include "engine-interface/KelvoEngine/interface_check.h"
#include "engine-interface/kelvo_ffi.h"

namespace kelvo::client {

enum class ErrorPath { none, kelvoError };

// A status for a call to fill in: code 0, no buffer.
inline CallStatus fresh_status() { return CallStatus{0, CallBuffer{0, 0, nullptr}}; }

// The bytes an engine buffer holds, as a view into it; empty for an empty
// buffer (whose data may be null). Valid until the buffer is given back.
std::string_view bytes_of(const CallBuffer& buffer);

// What the status of a finished call says went wrong, if anything. Takes over
// the status buffer.
std::optional<CallError> status_failure(CallStatus& status, ErrorPath path);

// Calls `call` with a fresh status and returns its raw result, or the failure.
template <typename Call>
auto call_engine(ErrorPath path, Call&& call) -> EngineResult<std::invoke_result_t<Call, CallStatus*>> {
    using Raw = std::invoke_result_t<Call, CallStatus*>;
    ensure_interface();
    CallStatus status = fresh_status();
    if constexpr (std::is_void_v<Raw>) {
        call(&status);
        if (auto failure = status_failure(status, path)) return std::unexpected(std::move(*failure));
        return {};
    } else {
        Raw raw = call(&status);
        if (auto failure = status_failure(status, path)) return std::unexpected(std::move(*failure));
        return raw;
    }
}

// The value of a call that has no error path: any failure is a fatal stop,
// since the operation has no way to report it.
template <typename T>
T or_stop(EngineResult<T> result);
void or_stop(EngineResult<void> result);

// A new engine buffer holding a copy of `bytes`, to be handed to a call, which
// takes it over. More than 2,147,483,647 bytes is a fatal stop.
CallBuffer bytes_buffer(std::string_view bytes);
inline CallBuffer text_buffer(std::string_view text) { return bytes_buffer(text); }

// Gives an engine buffer back to the engine.
void give_back(CallBuffer buffer);

// Stops the application with the failure's case and text.
[[noreturn]] void stop_on(const CallError& error);

template <typename T>
T or_stop(EngineResult<T> result) {
    if (!result) stop_on(result.error());
    return std::move(*result);
}

}  // namespace kelvo::client
