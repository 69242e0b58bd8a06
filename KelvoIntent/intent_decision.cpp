#include "KelvoIntent/intent_decision.h"

#include <algorithm>

namespace kelvo::intent {

ReadOnlyStep ReadOnlyStep::openPage(IntentPage page, std::optional<std::string> categoryID) {
    ReadOnlyStep s = of(Case::openPage);
    s.page = page;
    s.categoryID = std::move(categoryID);
    return s;
}

ReadOnlyStep ReadOnlyStep::explain(std::string utterance) {
    ReadOnlyStep s = of(Case::explain);
    s.utterance = std::move(utterance);
    return s;
}

std::string ReadOnlyStep::label() const {
    switch (kind) {
        case Case::openPage: return "Opened " + std::string(title(page));
        case Case::explain: return "Asking Sidekick";
        case Case::scanJunk: return "Scanning for junk";
        case Case::securityCheck: return "Running the security check";
        case Case::malwareScan: return "Scanning for malware";
    }
    return "";
}

IntentChoice::IntentChoice(std::string label_, Intent intent_) : label(std::move(label_)), intent(std::move(intent_)) {
    intent.chosenByPerson = true;
    intent.confidence = std::max(intent.confidence, 0.95);
}

IntentDecision IntentDecision::clarify(std::string question, std::vector<IntentChoice> choices) {
    return {IntentClarification{std::move(question), std::move(choices)}};
}

std::string_view IntentDecision::caseName() const {
    constexpr std::string_view kNames[] = {"run", "confirm", "clarify", "refuse", "nothing", "passThrough"};
    return kNames[value.index()];
}

}  // namespace kelvo::intent
