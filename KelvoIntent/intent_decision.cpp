#include "KelvoIntent/intent_decision.h"

namespace kelvo::intent {

IntentDecision IntentDecision::clarify(std::string question, std::vector<IntentChoice> choices) {
    return {IntentClarification{std::move(question), std::move(choices)}};
}

std::string_view IntentDecision::caseName() const {
    constexpr std::string_view kNames[] = {"run", "confirm", "clarify", "refuse", "nothing", "passThrough"};
    return kNames[value.index()];
}

}  // namespace kelvo::intent
