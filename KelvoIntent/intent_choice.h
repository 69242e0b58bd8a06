#pragma once
// The choices offered by a question back or a refusal.

#include <string>
#include <vector>

#include "KelvoIntent/intent.h"

namespace kelvo::intent {

// One offered choice. Its intent is marked as the person's pick, with a
// confidence of at least 0.95. Its label is its identity among its siblings.
struct IntentChoice {
    IntentChoice(std::string label, Intent intent);

    std::string label;
    Intent intent;
    bool operator==(const IntentChoice&) const = default;
};

struct IntentClarification {
    std::string question;
    std::vector<IntentChoice> choices;
    bool operator==(const IntentClarification&) const = default;
};

struct IntentRefusal {
    std::string message;
    std::vector<IntentChoice> alternatives;
    bool operator==(const IntentRefusal&) const = default;
};

}  // namespace kelvo::intent
