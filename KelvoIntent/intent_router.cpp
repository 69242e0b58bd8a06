#include "KelvoIntent/intent_router.h"

#include <algorithm>
#include <cmath>

#include "KelvoIntent/on_device_intent_model.h"

namespace kelvo::intent {

IntentRouter IntentRouter::standard() {
    return IntentRouter(std::make_shared<OnDeviceIntentModel>(), LocalIntentClassifier());
}

Intent IntentRouter::understand(std::string_view text, const IntentVocabulary& vocabulary) const {
    Intent local = fallback.classify(text, vocabulary);
    if (local.action == IntentAction::refuse) return local;
    if (!primary || !primary->isAvailable()) return local;
    auto answer = primary->interpret(text);
    if (!answer) return local;
    Intent model = std::move(*answer);
    const double c = std::isnan(model.confidence) ? 0.0 : std::clamp(model.confidence, 0.0, 1.0);

    Intent result = model;
    result.utterance = local.utterance;
    result.chosenByPerson = false;
    if (model.action == local.action) {
        if (!result.page) result.page = local.page;
        if (!result.target) result.target = local.target;
        if (!result.gigabytes) result.gigabytes = local.gigabytes;
        if (!result.appName) result.appName = local.appName;
        if (!result.findingName) result.findingName = local.findingName;
        result.confidence = std::max(c, local.confidence);
        return result;
    }
    const bool model_changes = changesSomething(model.action);
    const bool local_changes = changesSomething(local.action);
    if (model_changes && local.action == IntentAction::unknown) {
        result.confidence = std::min(c, 0.5);
    } else if (model_changes || (local_changes && local.confidence >= 0.8)) {
        result.confidence = std::min(c, 0.5);
        result.alternatives = {local};
    } else {
        result.confidence = c;
    }
    return result;
}

}  // namespace kelvo::intent
