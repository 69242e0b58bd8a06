/*
 * Builds intents and snapshot items from a few arguments for tests that care about little else.
 */
#pragma once
// Small builders the request-understanding tests share.

#include <string>

#include "KelvoIntent/intent.h"
#include "KelvoIntent/intent_context.h"

namespace kelvo::intent::testing {

inline Intent intentOf(IntentAction action, double confidence = 0.9, std::string utterance = "") {
    Intent i;
    i.action = action;
    i.confidence = confidence;
    i.utterance = std::move(utterance);
    return i;
}

inline IntentContext::Item item(std::string path, std::uint64_t bytes, bool selected = true) {
    // A path without a slash gives npos, and npos + 1 wraps to 0, so the whole path becomes the
    // name.
    const auto slash = path.rfind('/');
    std::string name = path.substr(slash + 1);
    return {std::move(path), std::move(name), bytes, selected};
}

}  // namespace kelvo::intent::testing
