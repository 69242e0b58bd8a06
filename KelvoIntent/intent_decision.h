#pragma once
// The validator's answer to an intent: a read-only step, a proposal, a
// question back, a refusal, a note that nothing needs doing, or a hand-over
// to the assistant.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "KelvoIntent/intent_choice.h"
#include "KelvoIntent/intent_proposal.h"
#include "KelvoIntent/read_only_step.h"

namespace kelvo::intent {

struct IntentDecision {
    struct Nothing {
        std::string text;
        bool operator==(const Nothing&) const = default;
    };
    struct PassThrough {
        bool operator==(const PassThrough&) const = default;
    };
    using Value = std::variant<ReadOnlyStep, IntentProposal, IntentClarification, IntentRefusal, Nothing, PassThrough>;

    static IntentDecision run(ReadOnlyStep step) { return {std::move(step)}; }
    static IntentDecision confirm(IntentProposal proposal) { return {std::move(proposal)}; }
    static IntentDecision clarify(std::string question, std::vector<IntentChoice> choices);
    static IntentDecision refuse(IntentRefusal refusal) { return {std::move(refusal)}; }
    static IntentDecision nothing(std::string text) { return {Nothing{std::move(text)}}; }
    static IntentDecision passThrough() { return {PassThrough{}}; }

    Value value;

    // "run", "confirm", "clarify", "refuse", "nothing" or "passThrough".
    std::string_view caseName() const;
    // The proposal of a confirm decision; null for every other case.
    const IntentProposal* proposal() const { return std::get_if<IntentProposal>(&value); }

    bool operator==(const IntentDecision&) const = default;
};

}  // namespace kelvo::intent
