#pragma once
// The error of the engine's plan and history operations.

#include <string>

#include "engine/base/io_error.h"

namespace kelvo {

struct EngineError {
    enum class Kind { UnknownPlan, PlanExpired, NotConfirmed, Io };

    Kind kind;
    IoError io;  // the wrapped error, for Kind::Io

    static EngineError unknown_plan() { return {Kind::UnknownPlan, {}}; }
    static EngineError plan_expired() { return {Kind::PlanExpired, {}}; }
    static EngineError not_confirmed() { return {Kind::NotConfirmed, {}}; }
    static EngineError from_io(IoError error) { return {Kind::Io, std::move(error)}; }

    // What a caller shows the person.
    std::string text() const;

    bool operator==(const EngineError&) const = default;
};

}  // namespace kelvo
