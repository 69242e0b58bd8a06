#include "KelvoIntent/intent_choice.h"

#include <algorithm>

namespace kelvo::intent {

IntentChoice::IntentChoice(std::string label_, Intent intent_) : label(std::move(label_)), intent(std::move(intent_)) {
    intent.chosenByPerson = true;
    intent.confidence = std::max(intent.confidence, 0.95);
}

}  // namespace kelvo::intent
