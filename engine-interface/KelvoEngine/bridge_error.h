#pragma once
// Failures of the call boundary itself, as opposed to engine failures
// (KelvoError): a result the application could not decode, a status it does
// not know, or an internal fault inside the engine (enginePanic, with its
// text).

#include <ostream>
#include <string>

namespace kelvo::client {

struct BridgeError {
    enum class Case {
        enginePanic,
        bufferOverflow,
        incompleteData,
        unexpectedOptionalTag,
        unexpectedEnumCase,
        unexpectedStatusCode,
        unexpectedCallError,
        unexpectedStaleHandle,
    };

    Case kind;
    std::string message;  // enginePanic only: the engine's text

    static BridgeError enginePanic(std::string message) { return {Case::enginePanic, std::move(message)}; }
    static BridgeError of(Case kind) { return {kind, {}}; }

    // What the application shows: the engine's text for enginePanic, else a
    // fixed sentence per case.
    std::string description() const;

    bool operator==(const BridgeError&) const = default;
};

// The case's name as written above: "unexpectedStaleHandle".
std::string case_name(BridgeError::Case kind);

std::ostream& operator<<(std::ostream& out, const BridgeError& error);

inline constexpr const char* kEmptyPanicText = "The engine stopped on an internal fault without saying why";

}  // namespace kelvo::client
