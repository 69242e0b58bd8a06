/*
 * Turns an engine error into text for people: a fixed sentence for plan and confirmation errors,
 * the underlying message for I/O errors.
 */
#include "engine/engine_error.h"

namespace kelvo {

std::string EngineError::text() const {
    switch (kind) {
        case Kind::UnknownPlan: return "no plan with that id (it may have expired or already run)";
        case Kind::PlanExpired: return "the plan expired; make a new one";
        case Kind::NotConfirmed: return "this plan needs to be confirmed in Kelvo first";
        case Kind::Io: return io.message;
    }
    return {};
}

}  // namespace kelvo
