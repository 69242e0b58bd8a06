#pragma once
// Serving one exported call: whatever happens inside, the caller gets a status
// and a plain result, never an exception. The body returns the result, or
// std::expected of it with a KelvoError for an operation with an error path.
//   expected failure -> code 1, the encoded KelvoError in the status buffer
//   any exception    -> code 2, its text (or "Unknown panic!") as raw UTF-8
// Exceptions thrown on pool workers reach here too: the pool rethrows them on
// the thread that waits for the work.

#include <expected>
#include <string_view>
#include <type_traits>

#include "engine-interface/ffi/kelvo_error.h"
#include "engine-interface/kelvo_ffi.h"

namespace kelvo::ffi {

inline constexpr std::string_view kUnknownFaultText = "Unknown panic!";

void set_error(CallStatus* status, const KelvoError& error);
void set_fault(CallStatus* status, std::string_view text);

template <typename T>
inline constexpr bool kIsExpected = false;
template <typename T>
inline constexpr bool kIsExpected<std::expected<T, KelvoError>> = true;

template <typename R, typename Body>
R serve_call(CallStatus* status, Body&& body) noexcept {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
            body();
            return R();
        } else {
            auto outcome = body();
            if constexpr (kIsExpected<decltype(outcome)>) {
                if (!outcome) {
                    set_error(status, outcome.error());
                    return R();
                }
                if constexpr (std::is_void_v<R>) {
                    return;
                } else {
                    return std::move(*outcome);
                }
            } else {
                return outcome;
            }
        }
    } catch (const std::exception& fault) {
        set_fault(status, fault.what());
    } catch (...) {
        set_fault(status, kUnknownFaultText);
    }
    return R();
}

}  // namespace kelvo::ffi
