#pragma once
// Why a provider gave no answer, as a value: the routing turns it into the
// sentence of a problem line (`describe`), and a cancelled run adds nothing.

#include <string>

namespace kelvo::app {

struct SidekickError {
    enum class Kind {
        cancelled,              // the run was stopped
        contextWindowExceeded,  // the on-device model's conversation is too long
        guardrailViolation,     // the on-device model declined
        generation,             // any other on-device generation failure
        couldNotConnect,        // no connection to a model server could be made
        other,                  // anything else; `message` is shown as it is
    };
    Kind kind = Kind::other;
    std::string message;

    static SidekickError cancelled() { return {.kind = Kind::cancelled, .message = {}}; }
    static SidekickError other(std::string message) { return {.kind = Kind::other, .message = std::move(message)}; }
    bool operator==(const SidekickError&) const = default;
};

}  // namespace kelvo::app
