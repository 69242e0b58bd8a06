#pragma once
// How the confirmation of a proposal ended. Two outcomes are equal when they
// are the same case with equal payloads.

#include <string>
#include <variant>

#include "KelvoIntent/intent_decision.h"

namespace kelvo::app {

struct IntentOutcome {
    // The change goes on in a review sheet the confirmation opened.
    struct HandedOn {
        std::string text;
        bool operator==(const HandedOn&) const = default;
    };
    struct Done {
        std::string text;
        bool operator==(const Done&) const = default;
    };
    // The person declined in the step that followed.
    struct Cancelled {
        std::string text;
        bool operator==(const Cancelled&) const = default;
    };
    struct Failed {
        std::string text;
        bool operator==(const Failed&) const = default;
    };
    // The request no longer leads to the same proposal: shown as a new card.
    struct Changed {
        intent::IntentDecision decision;
        bool operator==(const Changed&) const = default;
    };
    using Value = std::variant<HandedOn, Done, Cancelled, Failed, Changed>;

    static IntentOutcome handedOn(std::string text) { return {HandedOn{std::move(text)}}; }
    static IntentOutcome done(std::string text) { return {Done{std::move(text)}}; }
    static IntentOutcome cancelled(std::string text) { return {Cancelled{std::move(text)}}; }
    static IntentOutcome failed(std::string text) { return {Failed{std::move(text)}}; }
    static IntentOutcome changed(intent::IntentDecision decision) { return {Changed{std::move(decision)}}; }

    Value value;

    // The line of handedOn, done, cancelled and failed; null for changed.
    const std::string* text() const;
    // The new decision of changed; null for the other cases.
    const intent::IntentDecision* changedDecision() const { return std::get_if<Changed>(&value) ? &std::get<Changed>(value).decision : nullptr; }

    bool operator==(const IntentOutcome&) const = default;
};

inline const std::string* IntentOutcome::text() const {
    return std::visit(
        [](const auto& c) -> const std::string* {
            if constexpr (requires { c.text; })
                return &c.text;
            else
                return nullptr;
        },
        value);
}

}  // namespace kelvo::app
