#pragma once
// One decision as JSON: "kind" (the case name) and its payload under the
// records' field names; intents in their stored form.

#include <nlohmann/json.hpp>

#include "KelvoIntent/intent_decision.h"

namespace kelvo::intent::harness {

nlohmann::json toJson(const IntentDecision& decision);

}  // namespace kelvo::intent::harness
