#pragma once
// One reading of one typed request. A plain value: every interpreter makes
// one, the validator turns it into a decision.

#include <optional>
#include <string>
#include <vector>

#include "KelvoIntent/clean_target.h"
#include "KelvoIntent/intent_kinds.h"

namespace kelvo::intent {

struct Intent {
    IntentAction action = IntentAction::unknown;
    std::optional<IntentPage> page;
    std::optional<CleanTarget> target;
    std::optional<double> gigabytes;  // decimal gigabytes of 1,000,000,000 bytes
    std::optional<std::string> appName;
    std::optional<std::string> findingName;
    std::optional<RefusalKind> refusal;
    double confidence = 0;
    IntentSource source = IntentSource::local;
    std::string utterance;
    bool chosenByPerson = false;
    std::vector<Intent> alternatives;

    // Nothing understood: action unknown, confidence 0, no optional field.
    static Intent unknown(std::string utterance, IntentSource source);

    // The one-line title shown on suggestions and choices.
    std::string label() const;

    bool operator==(const Intent&) const = default;
};

}  // namespace kelvo::intent
