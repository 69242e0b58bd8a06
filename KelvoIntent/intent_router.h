#pragma once
// The one entry point from typed text to an intent: the local classifier
// first, then the primary interpreter where one is available, merged so that
// a disagreement about a change is asked back.

#include <memory>
#include <string_view>

#include "KelvoIntent/intent_interpreter.h"
#include "KelvoIntent/local_intent_classifier.h"

namespace kelvo::intent {

class IntentRouter {
public:
    // Interpreters are immutable, so copies of a router may share one.
    IntentRouter(std::shared_ptr<const IntentInterpreter> primary, LocalIntentClassifier fallback)
        : primary(std::move(primary)), fallback(fallback) {}

    // The on-device model as primary, the local classifier as fallback.
    static IntentRouter standard();

    // Never fails: harmful requests, a missing or unavailable primary and
    // its errors all leave the local reading. Blocks while the primary works.
    Intent understand(std::string_view text, const IntentVocabulary& vocabulary) const;

    std::shared_ptr<const IntentInterpreter> primary;  // null: local only
    LocalIntentClassifier fallback;
};

}  // namespace kelvo::intent
