#pragma once
// One understood request as a card shows it, and how far it has got. The
// palette and the assistant make a new one (a new id) for every card.

#include <string>
#include <variant>

#include "KelvoIntent/intent.h"
#include "KelvoIntent/intent_decision.h"
#include "KelvoKit/KelvoCore/uuid.h"

namespace kelvo::app {

struct IntentRequest {
    // The card's state. Two statuses are equal when they are the same case
    // with equal text.
    struct Status {
        enum class Case { done, answered, stopped, pending, working, cancelled };

        static Status done(std::string text) { return {Case::done, std::move(text)}; }
        static Status answered(std::string label) { return {Case::answered, std::move(label)}; }
        static Status stopped(std::string text) { return {Case::stopped, std::move(text)}; }
        static Status pending() { return {Case::pending, {}}; }
        static Status working() { return {Case::working, {}}; }
        static Status cancelled() { return {Case::cancelled, {}}; }

        Case kind = Case::pending;
        std::string text;  // done, answered and stopped only; empty otherwise

        bool operator==(const Status&) const = default;
    };

    kit::UUID id;
    std::string utterance;
    intent::Intent intent;
    intent::IntentDecision decision;
    Status status;

    bool operator==(const IntentRequest&) const = default;
};

}  // namespace kelvo::app
